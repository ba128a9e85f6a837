/*
 * Maps each store operation to one Windows call on a generic credential whose target name is the
 * secret's name in UTF-16. Secrets pass as raw bytes in the credential blob, without conversion.
 * Other platforms compile none of it.
 */
#ifdef _WIN32

#include "common/credentials/windows_credential_store.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <wincred.h>

#include <string>

namespace quenzit {

namespace {

std::wstring widen(std::string_view text)
{
    // A zero length makes MultiByteToWideChar fail, so empty text is answered here.
    if (text.empty())
        return {};
    const int length
        = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
    return out;
}

} // namespace

std::optional<std::string> WindowsCredentialStore::read(std::string_view name) const
{
    const std::wstring target = widen(name);
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &credential))
        return std::nullopt;
    std::string secret(
        reinterpret_cast<const char*>(credential->CredentialBlob), credential->CredentialBlobSize);
    // The buffer is wiped while it is still ours; CredFree then releases it.
    SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return secret;
}

bool WindowsCredentialStore::write(std::string_view name, std::string_view secret)
{
    if (secret.size() > CRED_MAX_CREDENTIAL_BLOB_SIZE)
        return false;
    std::wstring target = widen(name);
    // CredentialBlob takes a non-const pointer, hence a private copy, wiped once the call returns.
    std::string blob(secret);
    CREDENTIALW credential {};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = target.data();
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool written = CredWriteW(&credential, 0) != FALSE;
    SecureZeroMemory(blob.data(), blob.size());
    return written;
}

bool WindowsCredentialStore::remove(std::string_view name)
{
    const std::wstring target = widen(name);
    if (CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0))
        return true;
    // A name that was not stored counts as removed; other errors give false.
    return GetLastError() == ERROR_NOT_FOUND;
}

} // namespace quenzit

#endif // _WIN32
