#pragma once

#include "common/system/trailing_work.h"
#include "common/text/text_parts.h"
#include "common/text/text_utils.h"

#include <string>
#include <string_view>
#include <vector>

class QThreadPool;
struct evp_md_ctx_st; // OpenSSL's EVP_MD_CTX

namespace quenzit {

// MD5 of a text given in parts, in order: the digest toMd5 gives for the parts joined.
class Md5Stream {
public:
    Md5Stream();
    ~Md5Stream();
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;

    void add(std::string_view part);
    // 32 lower-case hexadecimal characters; nothing may be added afterwards.
    std::string finish();

private:
    evp_md_ctx_st* context_;
};

// The MD5 of a text while it is being written: a pool thread digests the finished parts as they
// come, so the digest is ready soon after the text's last part instead of a whole pass later.
class ConcurrentMd5 final : public TextParts {
public:
    // The application's shared pool when none is given.
    explicit ConcurrentMd5(QThreadPool* pool = nullptr);

    void part(std::string_view text) override;
    void keep(std::string&& outgrown) noexcept override;
    // 32 lower-case hexadecimal characters, as toMd5 gives for the parts joined; returns once the
    // parts are no longer read. Call once, after the last part.
    std::string finish();

private:
    // Declared before the work, so they outlive its wait for a part the pool thread holds.
    Md5Stream md5_;
    std::vector<std::string> kept_;
    TrailingWork<std::string_view, CryptoThreadScope> work_;
};

} // namespace quenzit
