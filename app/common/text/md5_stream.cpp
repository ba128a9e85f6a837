/*
 * Computes MD5 over text that arrives in pieces. Md5Stream wraps one OpenSSL context that is
 * started on construction, fed, then closed once. ConcurrentMd5 passes views of the pieces to its
 * work object, whose callback feeds the stream, and holds outgrown buffers so that queued views
 * stay readable until the end.
 */
#include "common/text/md5_stream.h"

#include <openssl/evp.h>

#include <array>
#include <exception>
#include <stdexcept>

namespace quenzit {

Md5Stream::Md5Stream()
    : context_(EVP_MD_CTX_new())
{
    if (!context_ || EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1) {
        // The destructor does not run when a constructor throws, so the context is released here;
        // freeing null does nothing.
        EVP_MD_CTX_free(context_);
        throw std::runtime_error("MD5 is not available");
    }
}

Md5Stream::~Md5Stream()
{
    EVP_MD_CTX_free(context_);
}

void Md5Stream::add(std::string_view part)
{
    if (!part.empty() && EVP_DigestUpdate(context_, part.data(), part.size()) != 1)
        throw std::runtime_error("MD5 is not available");
}

std::string Md5Stream::finish()
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context_, digest.data(), &length) != 1)
        throw std::runtime_error("MD5 is not available");
    return toHexText(digest.data(), length);
}

ConcurrentMd5::ConcurrentMd5(QThreadPool* pool)
    : work_([this](std::string_view& part) { md5_.add(part); }, pool)
{
    // A text outgrows a buffer when it doubles: room for any text without allocating in keep().
    kept_.reserve(64);
}

void ConcurrentMd5::part(std::string_view text)
{
    if (!text.empty())
        work_.give(text);
}

void ConcurrentMd5::keep(std::string&& outgrown) noexcept
{
    // Below the reserved capacity push_back does not allocate, so nothing can throw out of this
    // noexcept method.
    if (kept_.size() < kept_.capacity())
        kept_.push_back(std::move(outgrown));
    else
        std::terminate(); // more than 2^64 bytes
}

std::string ConcurrentMd5::finish()
{
    // The work must end first: it still reads the kept buffers and feeds the digest closed below.
    work_.finish();
    kept_.clear();
    return md5_.finish();
}

} // namespace quenzit
