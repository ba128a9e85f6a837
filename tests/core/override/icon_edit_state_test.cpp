// The icon page's state: debounced record queries and downloads from a loopback server, the
// records' matching and order, the SVG decision and the preview's motion on fake timers.
#include "editors_fixture.h"

#include "common/http/qt_http_client.h"
#include "common/time/completer.h"
#include "core/override/icon_edit_state.h"
#include "database/icon_records_dao.h"
#include "providers/icon_file_cache.h"

#include "local_http_server.h"

namespace quenzit::test {
namespace {

using std::chrono::milliseconds;

// Connects an icon state to the real records table, a file cache over real HTTP and fake timers.
// Each test owns its states as locals, so they are gone before the cache they point to.
class IconEditStateTest : public Override3Test {
protected:
    void SetUp() override
    {
        Override3Test::SetUp();
        server.setReply({200, {{"Content-Type", "image/png"}}, QByteArray("\x89PNG\r\n\x1a\n-picture", 17)});
        cache = std::make_unique<IconFileCache>(dir.filePath(QStringLiteral("icons")), http, clock);
    }

    std::unique_ptr<IconEditState> open(const QString& text)
    {
        // The text is taken by value, so it lives in the coroutine's own frame while the query is
        // suspended.
        IconEditState::RecordsQuery query
            = [this](std::string text) -> QCoro::Task<std::vector<db::IconRecord>> {
            // Noted before any waiting, so the list counts queries asked, not queries answered.
            queries.push_back(text);
            if (holdQueries) {
                QCoro::Task<bool> held = queryGate.future();
                co_await std::move(held);
            }
            QCoro::Task<std::vector<db::IconRecord>> asked
                = database->iconRecordsDao().query(std::move(text));
            std::vector<db::IconRecord> records = co_await std::move(asked);
            co_return records;
        };
        return std::make_unique<IconEditState>(
            text, IconEditState::Services {query, cache.get(), timers, clock});
    }
    // Records a use of each address, one second apart, oldest first.
    void record(std::initializer_list<const char*> urls)
    {
        db::IconRecordsDao dao(*database, clock);
        for (const char* url : urls) {
            // Moving the clock before each put gives every record its own time; equal times would
            // leave the newest-first order undecided.
            clock.advance(std::chrono::seconds(1));
            // Each write is finished before the next one starts.
            testkit::awaitTask(dao.put(url));
        }
    }
    std::vector<std::string> urls(const IconEditState& state)
    {
        std::vector<std::string> out;
        for (const auto& record : state.recordList()) {
            out.push_back(record.url);
        }
        return out;
    }
    // Types the text one key at a time, `gap` apart.
    void type(IconEditState& state, const QString& text, int gap)
    {
        // Sends growing prefixes, as a keyboard would. The gap follows the last key too, so on
        // return that key is already one gap old.
        for (qsizetype i = 1; i <= text.size(); ++i) {
            state.setText(text.left(i));
            timers.advance(milliseconds(gap));
        }
    }

    LocalHttpServer server;
    QtHttpClient http {[] { return QStringLiteral("test"); }};
    std::unique_ptr<IconFileCache> cache;
    std::vector<std::string> queries;
    // While set, record queries answer only once the gate opens: their answer is surely late.
    bool holdQueries = false;
    Completer<bool> queryGate;
};

TEST_F(IconEditStateTest, TypingQuicklyQueriesAndDownloadsOnce600msAfterTheLastKey)
{
    auto state = open(QString());
    EXPECT_EQ(queries, (std::vector<std::string> {""})) << "the first refresh runs at once";
    const QString url = server.url(QStringLiteral("/icon.png")).toString();

    type(*state, url, 100); // the last key 100 ms ago
    EXPECT_EQ(queries.size(), 1u);
    // 100 ms passed inside the typing helper, so this makes 599 ms since the last key; the next
    // single millisecond reaches 600.
    timers.advance(milliseconds(499));
    EXPECT_EQ(queries.size(), 1u);
    // Lets the real event loop run, so that a request sent too early would have reached the server
    // by now.
    settle();
    EXPECT_TRUE(server.requests().isEmpty());
    timers.advance(milliseconds(1));
    EXPECT_EQ(queries, (std::vector<std::string> {"", url.toStdString()}));
    // The download runs on real sockets, so it is awaited on the event loop while the fake timers
    // stand still.
    ASSERT_TRUE(waitUntil([&] { return !state->file().isEmpty(); }));
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_FALSE(state->svg());

    // The image opens the box first (the first 360 ms), then fades and grows in; frames come
    // every 16 ms.
    timers.advance(milliseconds(304));
    // 304 ms is 19 frames of 16 ms. That is just past 300 ms, the middle of the 600 ms motion's
    // first half of the story, and short of the 360 ms at which the fade begins.
    EXPECT_GT(state->layoutFactor(), 0.5);
    EXPECT_LT(state->layoutFactor(), 1.0);
    EXPECT_EQ(state->opacity(), 0.0);
    // 304 + 320 = 624 ms, or 39 frames, the first frame at or past the full 600 ms.
    timers.advance(milliseconds(320));
    EXPECT_DOUBLE_EQ(state->layoutFactor(), 1.0);
    EXPECT_DOUBLE_EQ(state->opacity(), 1.0);
    EXPECT_DOUBLE_EQ(state->scale(), 1.0);

    // A new text hides the preview backwards and clears it at the end.
    state->setText(QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    // These 600 ms are only the debounce. The backward motion starts when it ends and needs its
    // own 624 ms below.
    timers.advance(milliseconds(600));
    EXPECT_EQ(state->text(), QStringLiteral("data:image/png;base64,iVBORw0KGgo="));
    EXPECT_FALSE(state->file().isEmpty()) << "cleared only once the box has closed";
    timers.advance(milliseconds(624));
    EXPECT_TRUE(state->file().isEmpty());
    EXPECT_EQ(state->layoutFactor(), 0.0);
    settle();
    EXPECT_EQ(server.requests().size(), 1) << "a text that is no address gets no download";
}

// "one" must find both One.png and ONE.svg but not two.svg, and the address recorded last must
// come first.
TEST_F(IconEditStateTest, RecordsMatchAnywhereIgnoringAsciiCaseNewestFirst)
{
    record({"https://a.test/One.png", "https://b.test/two.svg", "https://c.test/ONE.svg"});
    auto all = open(QString());
    ASSERT_TRUE(waitUntil([&] { return all->recordCount() == 3; }));
    EXPECT_EQ(urls(*all),
        (std::vector<std::string> {
            "https://c.test/ONE.svg", "https://b.test/two.svg", "https://a.test/One.png"}));

    auto some = open(QStringLiteral("one"));
    ASSERT_TRUE(waitUntil([&] { return some->recordCount() == 2; }));
    EXPECT_EQ(urls(*some), (std::vector<std::string> {"https://c.test/ONE.svg", "https://a.test/One.png"}));

    // The page gone: a pending change never runs and a late answer is dropped.
    const std::size_t asked = queries.size();
    // The count was taken after both states had made their first query, so a debounced query that
    // still ran would show up as one more.
    some->setText(QStringLiteral("two"));
    some->leave();
    timers.advance(milliseconds(600));
    EXPECT_EQ(queries.size(), asked);
    // Must be set before the next state opens, because opening queries at once and that query has
    // to be caught at the gate.
    holdQueries = true;
    auto gone = open(QStringLiteral("one"));
    gone->leave();
    // The answer is released only after the page was left. Two records match "one", so a count of
    // zero shows that the answer was dropped and was not simply empty.
    queryGate.complete(true);
    settle();
    EXPECT_EQ(gone->recordCount(), 0);
}

// The decision looks at the end of the whole text, so ".svg?x=1" is not an SVG although its path
// ends in .svg.
TEST_F(IconEditStateTest, SvgOnlyWhenTheTextEndsWithTheExtension)
{
    // Addresses of the loopback server: each is downloaded at once, and the download is let end
    // before the cache and its client go.
    const QString address = server.url(QStringLiteral("/a")).toString();
    struct Case {
        QString text;
        bool svg;
        bool downloaded;
    };
    for (const Case& c : {Case {address + ".svg", true, true}, Case {address + ".svg?x=1", false, true},
             Case {address + ".png", false, true}, Case {"a.svg", true, false}}) {
        // The opening text is handled without the debounce, so the flag can be read right away and
        // no timer is advanced.
        auto state = open(c.text);
        EXPECT_EQ(state->svg(), c.svg) << c.text.toStdString();
        if (c.downloaded) {
            ASSERT_TRUE(waitUntil([&] { return !state->file().isEmpty(); })) << c.text.toStdString();
        }
        state->leave();
    }
    EXPECT_EQ(server.requests().size(), 3) << "a text that is no address is not downloaded";
}

TEST_F(IconEditStateTest, PreviewFactorsAndBoxAtFixedTimes)
{
    struct Case {
        double t, layout, opacity;
    };
    // The box opens over the first 0.6 of the motion, so t = 0.3 is half of that and gives 0.5,
    // while opacity stays at zero until 0.6 and reaches one at 1.0.
    for (const Case& c :
        {Case {0.0, 0.0, 0.0}, Case {0.3, 0.5, 0.0}, Case {0.6, 1.0, 0.0}, Case {1.0, 1.0, 1.0}}) {
        const IconPreviewFactors f = iconPreviewFactors(c.t);
        EXPECT_NEAR(f.layout, c.layout, 1e-9) << c.t;
        EXPECT_NEAR(f.opacity, c.opacity, 1e-9) << c.t;
        EXPECT_EQ(f.scale, f.opacity) << c.t;
    }
    // 0.85 lies (0.85 - 0.6) / 0.4 = 62.5% of the way through the fade, where the easing curve is
    // above its end value.
    const IconPreviewFactors overshoot = iconPreviewFactors(0.85);
    EXPECT_GT(overshoot.opacity, 1.0) << "ease-out-back overshoots before settling";
    const IconPreviewBox box = iconPreviewBox(24, overshoot);
    EXPECT_EQ(box.side, 52);
    EXPECT_EQ(box.width, 52);
    EXPECT_EQ(box.opacity, 1.0) << "opacity is kept within 0..1";
    // Factor 0 gives scale 0.5 and factor 1 gives 1.0. Unlike opacity the scale is not clamped, so
    // the overshoot makes the picture briefly larger than its final size.
    EXPECT_DOUBLE_EQ(box.scale, 0.5 + 0.5 * overshoot.scale);
    EXPECT_EQ(box.gap, 12);
    // With width and gap both zero the closed preview takes no room, although its scale is still
    // 0.5.
    const IconPreviewBox closed = iconPreviewBox(24, iconPreviewFactors(0));
    EXPECT_EQ(closed.width, 0);
    EXPECT_EQ(closed.scale, 0.5);
    EXPECT_EQ(closed.gap, 0);
}

TEST_F(IconEditStateTest, AFailedDownloadShowsNoPreviewAndKeepsTheText)
{
    // Replaced before the state opens, since opening starts the download at once.
    server.setReply({404, {}, "missing"});
    const QString url = server.url(QStringLiteral("/gone.png")).toString();
    auto state = open(url);
    // No file will ever appear, so the request reaching the server is the only event to wait for;
    // settling then lets the 404 come back.
    ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    settle();
    // Gives any motion started by the failed download time to show itself before the checks.
    timers.advance(milliseconds(600));
    EXPECT_TRUE(state->file().isEmpty());
    EXPECT_EQ(state->text(), url);
}

} // namespace
} // namespace quenzit::test
