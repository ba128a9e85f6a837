#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/credentials/credential_store.h"
#include "common/json/json_reader.h"

namespace quenzit {

// The name under which the WebDAV password is kept in the credential store.
inline constexpr std::string_view kDavPasswordCredential = "Quenzit/davProps/password";

// WebDAV backup settings. The password never enters the settings text: the writer leaves it out
// and it lives in the credential store.
struct DAVProps {
    std::string uri;
    std::string user;
    std::string password;
    std::string fileName = "backup.zip";

    bool operator==(const DAVProps&) const = default;

    // "uri" and "user" are required. A "password" still present in older settings text is taken
    // (and moves to the credential store with the next save); otherwise the stored password is
    // used, empty when none is stored.
    static DAVProps fromJson(
        const Json& json, const CredentialStore& credentials, const std::string& path = {});
};

// "uri", "user" and "fileName"; never the password.
Json toJson(const DAVProps& props);

// Keeps the password of the settings' WebDAV section in the credential store, or removes the
// stored one when there is no section or no password. False when the storage refused.
bool saveDavPassword(const std::optional<DAVProps>& props, CredentialStore& credentials);

// The text form for diagnostics, with the password masked.
std::string toString(const DAVProps& props);

} // namespace quenzit
