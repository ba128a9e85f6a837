/*
 * Hands out the external controller's secret: the stored one when it is well formed, otherwise a
 * fresh random one, which is stored or, when the store refuses it, held in memory.
 */
#include "core/config/controller_secret.h"

#include "common/text/text_utils.h"

#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace quenzit {

ControllerSecret::ControllerSecret(PreferencesStore& store, CoreLogSink log)
    : store_(store)
    , log_(std::move(log))
{ }

std::string ControllerSecret::get()
{
    if (auto kept = store_.getString(kPreferencesKey); kept && isControllerSecret(*kept))
        return *kept;
    // Not written again: a store that refused once is left alone for the rest of the run.
    if (unkept_)
        return *unkept_;
    std::array<unsigned char, kBytes> bytes {};
    // Any result but 1 means the buffer was not filled with random bytes, so no secret is made
    // from it.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for the external controller's secret");
    std::string secret = toHexText(bytes.data(), bytes.size());
    if (!store_.setString(kPreferencesKey, secret)) {
        log_(LogLevel::warning,
            "the external controller's secret could not be kept; it changes with the next start");
        unkept_ = secret;
    }
    return secret;
}

bool isControllerSecret(std::string_view text)
{
    // Each byte is written as two hex digits.
    if (text.size() != ControllerSecret::kBytes * 2)
        return false;
    for (const char c : text) {
        // Upper-case digits fail too, so get() passes over a stored value containing "AB".
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace quenzit
