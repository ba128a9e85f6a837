/*
 * Implements the registry interface on the Windows API, below HKEY_CURRENT_USER. Every call stands
 * alone and no key handle outlives it. Failed writes raise RegistryError with the status code,
 * while a failed read of whatever cause answers none.
 */
#ifdef _WIN32

#include "common/system/user_registry.h"

#include <windows.h>

#include <string>

namespace quenzit {
namespace {

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

// Key "Software\X", call "RegSetValueExW" and status 5 give "HKCU\Software\X: RegSetValueExW
// failed with 5".
QString describe(const QString& key, const char* what, LSTATUS status)
{
    return QStringLiteral("HKCU\\%1: %2 failed with %3").arg(key, QString::fromLatin1(what)).arg(status);
}

class WindowsUserRegistry final : public UserRegistry {
public:
    void setString(const QString& key, const QString& name, const QString& value) override
    {
        HKEY handle = nullptr;
        // Opens the key when it exists and creates it otherwise, asking only for the right to set
        // values.
        LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, wide(key).c_str(), 0, nullptr,
            REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &handle, nullptr);
        if (status != ERROR_SUCCESS)
            throw RegistryError(describe(key, "RegCreateKeyExW", status).toStdString());
        const std::wstring data = wide(value);
        const std::wstring valueName = wide(name);
        // A null name addresses the key's default value. The byte count includes the terminating
        // null, as REG_SZ data should: "ab" is stored as 3 characters, 6 bytes.
        status = RegSetValueExW(handle, valueName.empty() ? nullptr : valueName.c_str(), 0, REG_SZ,
            reinterpret_cast<const BYTE*>(data.c_str()),
            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
        // Closed before the status is checked, so the throw below cannot leak the handle.
        RegCloseKey(handle);
        if (status != ERROR_SUCCESS)
            throw RegistryError(describe(key, "RegSetValueExW", status).toStdString());
    }

    std::optional<QString> string(const QString& key, const QString& name) override
    {
        const std::wstring subKey = wide(key);
        const std::wstring valueName = wide(name);
        DWORD size = 0;
        // The first call only asks for the size in bytes; a value that is not REG_SZ fails here
        // and reads as none.
        if (RegGetValueW(
                HKEY_CURRENT_USER, subKey.c_str(), valueName.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        // One character more than reported: for "ab" a size of 6 gives room for 4. The second call
        // sets size to the bytes really written, and the trailing nulls are then cut, leaving
        // "ab".
        std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        if (RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), valueName.c_str(), RRF_RT_REG_SZ, nullptr,
                data.data(), &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        data.resize(size / sizeof(wchar_t));
        while (!data.empty() && data.back() == L'\0')
            data.pop_back();
        return QString::fromStdWString(data);
    }

    std::optional<std::uint32_t> dword(const QString& key, const QString& name) override
    {
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegGetValueW(HKEY_CURRENT_USER, wide(key).c_str(), wide(name).c_str(), RRF_RT_REG_DWORD, nullptr,
                &value, &size)
            != ERROR_SUCCESS)
            return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }

    void deleteValue(const QString& key, const QString& name) override
    {
        const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, wide(key).c_str(), wide(name).c_str());
        // A missing key or value already is the wanted result, so it passes as success.
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
            throw RegistryError(describe(key, "RegDeleteKeyValueW", status).toStdString());
    }
};

} // namespace

std::unique_ptr<UserRegistry> makeWindowsUserRegistry()
{
    return std::make_unique<WindowsUserRegistry>();
}

} // namespace quenzit

#endif
