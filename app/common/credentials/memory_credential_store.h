#pragma once

#include <map>
#include <string>

#include "common/credentials/credential_store.h"

namespace quenzit {

// The stand-in credential store: secrets in memory, observable by tests, with a switch that makes
// the storage refuse writes.
class MemoryCredentialStore : public CredentialStore {
public:
    std::optional<std::string> read(std::string_view name) const override;
    bool write(std::string_view name, std::string_view secret) override;
    bool remove(std::string_view name) override;

    const std::map<std::string, std::string, std::less<>>& secrets() const { return secrets_; }
    void setRefuseWrites(bool refuse) { refuseWrites_ = refuse; }

private:
    std::map<std::string, std::string, std::less<>> secrets_;
    bool refuseWrites_ = false;
};

} // namespace quenzit
