/*
 * Covers two parts of icon handling: sorting a source text into empty, embedded, network or
 * refused, and an index that gives each source a file name while limiting how many are kept and
 * for how long. Times are passed in as plain numbers, so expiry is checked without waiting.
 */
#include "common/view/icon_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzit {
namespace {

TEST(IconSource, ChoosesByTheTextAndFetchesOnlyHttp)
{
    struct Case {
        const char* src;
        IconSourceKind kind;
    };
    const std::vector<Case> cases = {
        {"", IconSourceKind::empty},
        {"data:image/png;base64,iVBORw0KGgo=", IconSourceKind::embedded},
        {"https://example.org/icon.png", IconSourceKind::network},
        {"http://127.0.0.1:8080/a.SVG", IconSourceKind::network},
        {"file:///etc/passwd", IconSourceKind::refused},
        {"qrc:/qt/qml/Quenzit/qml/Main.qml", IconSourceKind::refused},
        {"/etc/hosts", IconSourceKind::refused},
        {"data:image/png;base64,", IconSourceKind::refused}, // empty payload: a URL, not http
        {"https://", IconSourceKind::refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyIconSource(QString::fromUtf8(c.src)).kind, c.kind) << c.src;
    EXPECT_EQ(classifyIconSource("data:image/png;base64,aGk=").bytes, QByteArray("hi"));
}

TEST(IconCacheIndex, ExpiresAndDropsTheLeastRecentlyUsed)
{
    // Two entries at most, with an age limit of 1000: stored at 0, "a" is fresh at 1000 and
    // expired at 1001, yet lookup still returns it.
    IconCacheIndex index(2, 1000);
    EXPECT_FALSE(index.lookup("a", 0));
    const auto [fileA, droppedNone] = index.store("a", 0);
    EXPECT_TRUE(droppedNone.empty());
    EXPECT_EQ(fileA.size(), 64u);
    ASSERT_TRUE(index.lookup("a", 1000));
    EXPECT_FALSE(index.lookup("a", 1000)->expired);
    EXPECT_TRUE(index.lookup("a", 1001)->expired);

    const auto fileB = index.store("b", 10).first;
    index.lookup("a", 20); // a is now more recent than b
    // The index is full here; b was last used at 10 and a at 20, so b goes.
    const auto [fileC, dropped] = index.store("c", 30);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], fileB);
    EXPECT_FALSE(index.lookup("b", 40));
    EXPECT_TRUE(index.lookup("a", 40));
    EXPECT_EQ(index.size(), 2u);
}

} // namespace
} // namespace quenzit
