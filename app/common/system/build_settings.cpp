/*
 * Hands out the digest that quenzit/kernel_digest.h defines, fixed at compile time.
 */
#include "common/system/build_settings.h"

#include "quenzit/kernel_digest.h"

namespace quenzit {

std::string_view BuildSettings::kernelDigest()
{
    return QUENZIT_KERNEL_DIGEST;
}

} // namespace quenzit
