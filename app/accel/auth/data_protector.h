#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quenzit {

class DataProtectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps a secret unreadable for anyone but the current user while it rests in the preferences
// store. A protected value starts with the protector's marker, so a value stored without
// protection (by an older build, or by hand) is recognised and read as plain text.
class DataProtector {
public:
    virtual ~DataProtector() = default;

    // The marker that starts every value this protector gives.
    virtual std::string_view marker() const = 0;
    // The stored form of `plain`, starting with the marker. Raises DataProtectionError.
    virtual std::string protect(std::string_view plain) const = 0;
    // The plain text of a stored form that starts with the marker. Raises DataProtectionError when
    // it cannot be opened (another user's value, damage).
    virtual std::string unprotect(std::string_view stored) const = 0;

    bool isProtected(std::string_view stored) const { return stored.starts_with(marker()); }

    // The operating system's protection where there is one (Windows); the marking stand-in
    // elsewhere.
    static std::unique_ptr<DataProtector> platformDefault();
};

// The protector where the system offers none: it marks values and keeps them Base64-encoded,
// which hides nothing. Tests make it fail to see how callers cope.
class MarkingDataProtector final : public DataProtector {
public:
    static constexpr std::string_view kMarker = "protected:v1:";

    std::string_view marker() const override { return kMarker; }
    std::string protect(std::string_view plain) const override;
    std::string unprotect(std::string_view stored) const override;

    void setFailProtect(bool fail) { failProtect_ = fail; }
    void setFailUnprotect(bool fail) { failUnprotect_ = fail; }
    int protectCount() const { return protectCount_; }

private:
    bool failProtect_ = false;
    bool failUnprotect_ = false;
    mutable int protectCount_ = 0;
};

} // namespace quenzit
