#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quenzit::helper {

// Incremental SHA-256: OpenSSL here, CNG (BCrypt) on Windows.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // False when the underlying library failed; the digest is then unusable.
    bool ok() const;
    void update(const void* data, std::size_t size);
    // 64 lower-case hexadecimal characters, or empty text after a failure.
    std::string hexDigest();

private:
    struct State;
    std::unique_ptr<State> state_;
};

std::string toLowerHex(const unsigned char* bytes, std::size_t size);

} // namespace quenzit::helper
