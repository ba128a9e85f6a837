#pragma once

#ifdef _WIN32

#include "common/credentials/credential_store.h"

namespace quenzit {

// Generic credentials of the signed-in user in the Windows Credential Manager, which encrypts
// them with the user's logon secret and keeps them out of reach of other users.
class WindowsCredentialStore : public CredentialStore {
public:
    std::optional<std::string> read(std::string_view name) const override;
    bool write(std::string_view name, std::string_view secret) override;
    bool remove(std::string_view name) override;
};

} // namespace quenzit

#endif // _WIN32
