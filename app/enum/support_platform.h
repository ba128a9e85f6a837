#pragma once

#include "enum/enum_table.h"

namespace quenzit {

QUENZIT_ENUM(SupportPlatform, Windows, MacOS, Linux, Android);

// The platform the product runs on. The product ships for Windows only, and every platform
// decision follows that, also in development builds on other systems.
constexpr SupportPlatform currentPlatform()
{
    return SupportPlatform::Windows;
}

} // namespace quenzit
