#pragma once

#ifdef _WIN32

#include "accel/auth/data_protector.h"

namespace quenzit {

// The Data Protection API for the current user (CryptProtectData): only the same user on the same
// machine can open the value again. Stored as the marker followed by the Base64 of the blob.
class WindowsDataProtector final : public DataProtector {
public:
    static constexpr std::string_view kMarker = "dpapi:v1:";

    std::string_view marker() const override { return kMarker; }
    std::string protect(std::string_view plain) const override;
    std::string unprotect(std::string_view stored) const override;
};

} // namespace quenzit

#endif // _WIN32
