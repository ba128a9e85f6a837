// The MD5 of a text given in parts, and worked out beside the text's writer: always the digest of
// the whole text, wherever the parts break it and whether or not a pool thread was free.
#include "common/text/md5_stream.h"

#include "common/text/text_utils.h"

#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace quenzit {
namespace {

// Bytes of every value, without a short period.
std::string mixedBytes(std::size_t size)
{
    std::string text(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : text) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 24);
    }
    return text;
}

std::vector<std::string_view> partsOf(std::string_view text, std::size_t size)
{
    std::vector<std::string_view> parts;
    for (std::size_t at = 0; at < text.size(); at += size)
        parts.push_back(text.substr(at, size));
    return parts;
}

TEST(Md5Stream, PartsGiveTheDigestOfTheWholeText)
{
    const std::string text = mixedBytes(10000);
    // MD5 works in blocks of 64 bytes: parts that end inside a block, at its end and past it.
    for (const std::size_t size : {1, 7, 63, 64, 65, 127, 1000, 4096, 10000}) {
        SCOPED_TRACE(size);
        Md5Stream stream;
        for (const std::string_view part : partsOf(text, size))
            stream.add(part);
        EXPECT_EQ(stream.finish(), toMd5(text));
    }
    Md5Stream empty;
    empty.add("");
    EXPECT_EQ(empty.finish(), toMd5(""));
}

TEST(ConcurrentMd5, GivesTheDigestOfTheWholeTextWithOrWithoutAFreeThread)
{
    const std::string text = mixedBytes(3 * 1024 * 1024 + 17);
    const std::string expected = toMd5(text);
    QThreadPool pool;
    pool.setMaxThreadCount(1);

    for (const std::size_t size :
        {std::size_t {4097}, std::size_t {128 * 1024}, std::size_t {1024 * 1024}, text.size()}) {
        SCOPED_TRACE(size);
        ConcurrentMd5 digest(&pool);
        for (const std::string_view part : partsOf(text, size))
            digest.part(part);
        EXPECT_EQ(digest.finish(), expected);
    }

    // The pool's one thread is held until the digest is done: the writer's thread must not wait
    // for the queued task, and digests every part itself.
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    pool.start([released] { released.wait(); });
    {
        ConcurrentMd5 digest(&pool);
        for (const std::string_view part : partsOf(text, 64 * 1024))
            digest.part(part);
        EXPECT_EQ(digest.finish(), expected);
    }
    // A digest given up before its end (the writer failed) is gone before its task runs.
    {
        ConcurrentMd5 abandoned(&pool);
        abandoned.part(text);
    }
    release.set_value();
    // The late tasks find their digests taken over and leave.
    EXPECT_TRUE(pool.waitForDone(60000));
}

} // namespace
} // namespace quenzit
