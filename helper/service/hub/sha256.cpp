/*
 * Computes SHA-256 piece by piece through CNG on Windows and OpenSSL elsewhere, behind one
 * interface. Both variants keep their library handles and an ok flag in State. Once the flag is
 * false, update does nothing and hexDigest returns empty text, so a caller may feed all its data
 * and check once at the end. hexDigest clears the flag too: an object gives one digest, and ok
 * must be asked before it.
 */
#include "sha256.h"

#ifdef _WIN32
// bcrypt.h needs the types windows.h declares.
#include <windows.h>

#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

namespace quenzit::helper {

std::string toLowerHex(const unsigned char* bytes, std::size_t size)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // The high half of the byte comes first: 0xAF becomes "af".
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

#ifdef _WIN32

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool ok = false;
};

Sha256::Sha256()
    : state_(std::make_unique<State>())
{
    // The && stops at the first failure, so no hash is created without a provider, and handles not
    // obtained stay null for the destructor.
    state_->ok
        = BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0))
        && BCRYPT_SUCCESS(BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0));
}

Sha256::~Sha256()
{
    // The hash goes before the provider it was created from.
    if (state_->hash)
        BCryptDestroyHash(state_->hash);
    if (state_->algorithm)
        BCryptCloseAlgorithmProvider(state_->algorithm, 0);
}

bool Sha256::ok() const
{
    return state_->ok;
}

void Sha256::update(const void* data, std::size_t size)
{
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    while (state_->ok && size > 0) {
        // The library takes a 32-bit length, so larger input is fed in pieces of at most
        // 0x40000000 bytes.
        const ULONG chunk = size > 0x40000000 ? 0x40000000 : static_cast<ULONG>(size);
        state_->ok = BCRYPT_SUCCESS(BCryptHashData(state_->hash, bytes, chunk, 0));
        bytes += chunk;
        size -= chunk;
    }
}

std::string Sha256::hexDigest()
{
    unsigned char out[32];
    if (!state_->ok || !BCRYPT_SUCCESS(BCryptFinishHash(state_->hash, out, sizeof out, 0))) {
        state_->ok = false;
        return {};
    }
    state_->ok = false; // a finished hash takes no more data
    return toLowerHex(out, sizeof out);
}

#else

struct Sha256::State {
    EVP_MD_CTX* ctx = nullptr;
    bool ok = false;
};

Sha256::Sha256()
    : state_(std::make_unique<State>())
{
    state_->ctx = EVP_MD_CTX_new();
    state_->ok = state_->ctx && EVP_DigestInit_ex(state_->ctx, EVP_sha256(), nullptr) == 1;
}

Sha256::~Sha256()
{
    // OpenSSL accepts null here, so a failed allocation needs no check.
    EVP_MD_CTX_free(state_->ctx);
}

bool Sha256::ok() const
{
    return state_->ok;
}

void Sha256::update(const void* data, std::size_t size)
{
    if (state_->ok)
        state_->ok = EVP_DigestUpdate(state_->ctx, data, size) == 1;
}

std::string Sha256::hexDigest()
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!state_->ok || EVP_DigestFinal_ex(state_->ctx, out, &len) != 1 || len != 32) {
        state_->ok = false;
        return {};
    }
    state_->ok = false;
    return toLowerHex(out, len);
}

#endif

} // namespace quenzit::helper
