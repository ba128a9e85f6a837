#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace quenzit {

// A registry call that failed; the message names the key and the reason.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The current user's registry hive, as far as the desktop shell uses it. Keys are paths below the
// hive ("Software\Classes\quenzit"); the empty value name is the key's default value. Writes
// create missing keys and raise RegistryError on failure; reads answer none for what is missing.
class UserRegistry {
public:
    virtual ~UserRegistry() = default;

    virtual void setString(const QString& key, const QString& name, const QString& value) = 0;
    virtual std::optional<QString> string(const QString& key, const QString& name) = 0;
    virtual std::optional<std::uint32_t> dword(const QString& key, const QString& name) = 0;
    // Deleting a value that is not there succeeds.
    virtual void deleteValue(const QString& key, const QString& name) = 0;
};

// The registry in memory, for tests and the stand-ins: holds exactly what was written.
class MemoryUserRegistry final : public UserRegistry {
public:
    using Value = std::variant<QString, std::uint32_t>;
    using Keys = std::map<QString, std::map<QString, Value>>;

    // Raised before every write while set: lets a test make the registry refuse.
    std::function<void(const QString& key)> failWrite;

    void setString(const QString& key, const QString& name, const QString& value) override;
    std::optional<QString> string(const QString& key, const QString& name) override;
    std::optional<std::uint32_t> dword(const QString& key, const QString& name) override;
    void deleteValue(const QString& key, const QString& name) override;
    void setDword(const QString& key, const QString& name, std::uint32_t value);

    const Keys& keys() const { return keys_; }

private:
    Keys keys_;
};

// The registry of the running app: HKEY_CURRENT_USER on Windows; here the memory registry behind
// the shell control (every call logged, writes refused when the control says so).
UserRegistry& userRegistry();

#ifdef _WIN32
std::unique_ptr<UserRegistry> makeWindowsUserRegistry();
#endif

} // namespace quenzit
