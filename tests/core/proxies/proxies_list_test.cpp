// The list style's arithmetic and the providers view's operations.
#include "core/proxies/providers_logic.h"
#include "core/proxies/proxies_list_logic.h"
#include "core/proxies/proxies_style_choice.h"
#include "kernel_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace quenzit::test {
namespace {

// Checks the proxies page logic in three parts. The list tests turn groups into a flat run of
// headers, gaps and rows, then derive heights, header offsets, the pinned header and scroll
// targets from it. The provider tests run the real operations against ProvidersHarness, whose
// callbacks record each call and play scripted answers, while side-loaded files go to a real
// temporary folder. The last test covers choosing a style tile.
Group groupOf(const std::string& name, int members)
{
    Group group;
    group.name = name;
    for (int i = 0; i < members; ++i)
        group.all.push_back(Proxy {name + std::to_string(i), "Trojan", std::nullopt});
    return group;
}

TEST(ProxiesListLogic, SevenProxiesInThreeColumnsWithTheirOffsets)
{
    // Only A is in the expanded set passed below, so B contributes a header and a gap but no rows.
    const std::vector<Group> groups {groupOf("A", 7), groupOf("B", 2)};
    const auto items = buildProxiesListItems(3, {"A"}, groups);
    using Kind = ProxiesListItem::Kind;
    std::vector<Kind> kinds;
    for (const auto& item : items)
        kinds.push_back(item.kind);
    // Seven members in three columns make rows of 3, 3 and 1. Each header and row is followed by
    // its own gap, so the item count is even.
    EXPECT_EQ(kinds,
        (std::vector<Kind> {Kind::header, Kind::gap, Kind::row, Kind::gap, Kind::row, Kind::gap, Kind::row,
            Kind::gap, Kind::header, Kind::gap}));
    EXPECT_EQ(items[2].proxies.size(), 3u);
    EXPECT_EQ(items[6].proxies.size(), 1u);
    // The last row holds one proxy, leaving 3 - 1 = 2 empty cells to keep the columns aligned.
    EXPECT_EQ(items[6].fillers, 2);
    EXPECT_EQ(items[6].proxies[0].name, "A6");

    const auto heights = proxiesListHeights(items, 70, 104);
    // Headers take the 70 passed in, rows the 104, and gaps a fixed 8. That puts B's header at 70
    // + 8 + 312 + 24 = 414.
    EXPECT_EQ(heights.heights, (std::vector<double> {70, 8, 104, 8, 104, 8, 104, 8, 70, 8}));
    // B's header starts after A's header, gap, three rows with their gaps and the closing gap.
    EXPECT_EQ(heights.headerOffsets, (std::vector<double> {0, 70 + 8 + 3 * 104 + 3 * 8}));
    EXPECT_EQ(proxiesListHeaderHeight(24, 20), 24 + 20 + 26);
}

// The next header pushes the pinned one up once it comes within a header and a gap of the top.
TEST(ProxiesListLogic, PinnedHeaderAndItsPush)
{
    const std::vector<double> offsets {0, 400, 900};
    const double header = 70;
    // Each row is scroll position, pinned index, push. The push starts at the next offset minus
    // header and gap, 400 - 70 - 8 = 322, so 330 gives 8 and 399 gives 77. At 400 the next header
    // takes over with no push. Above the first header the index is -1, and the last group has
    // nothing to push it.
    const std::vector<std::tuple<double, int, double>> cases {{-5, -1, 0}, {0, 0, 0}, {322, 0, 0},
        {330, 0, 8}, {399, 0, 77}, {400, 1, 0}, {900, 2, 0}, {2000, 2, 0}};
    for (const auto& [x, index, push] : cases) {
        const auto state = proxiesListHeaderSelectorState(offsets, x, header);
        EXPECT_EQ(state.currentIndex, index) << x;
        EXPECT_DOUBLE_EQ(state.offset, push) << x;
    }
    EXPECT_EQ(proxiesListHeaderSelectorState({}, 10, header).currentIndex, -1);
}

TEST(ProxiesListLogic, GroupOffsetAndRevealRule)
{
    const std::vector<double> offsets {0, 400, 900};
    const std::vector<std::string> names {"A", "B", "C"};
    EXPECT_EQ(proxiesListGroupOffset(1000, offsets, names, "B"), 400);
    // A group that is not in the list falls back to the top. With 0 as the first argument, even C
    // at 900 yields 0.
    EXPECT_EQ(proxiesListGroupOffset(1000, offsets, names, "hidden"), 0);
    EXPECT_EQ(proxiesListGroupOffset(0, offsets, names, "C"), 0);

    // Viewport 500 at 100: [100, 600].
    struct Case {
        // Both edges are positions in the whole list, not in the visible part, so they compare
        // directly with the range 100 to 600.
        double top;
        double bottom;
        std::optional<double> target;
    };
    // No target means no scrolling is needed. The bottom cases work out as 630 - 500 + 24 = 154
    // and 870 - 500 + 24 = 394; the last would be 1594 and is cut to the maximum of 1000.
    const std::vector<Case> cases {
        {200, 270, std::nullopt}, // fully visible
        {80, 150, 80.0}, // cut at the top: aligned there
        {560, 630, 630.0 - 500 + 24}, // cut at the bottom: 24 above the bottom edge
        {800, 870, 870.0 - 500 + 24}, // wholly below
        {2000, 2070, 1000.0}, // clamped to the end
    };
    for (const Case& each : cases)
        EXPECT_EQ(proxiesListRevealTarget(500, each.top, each.bottom, 100, 0, 1000), each.target) << each.top;
    // A list shorter than the view never moves.
    EXPECT_EQ(proxiesListRevealTarget(500, 450, 520, 0, 0, 0), std::optional<double>(0));
}

// ---- providers --------------------------------------------------------------------------------

ExternalProvider providerNamed(const std::string& name, const std::string& vehicle = "HTTP")
{
    ExternalProvider provider;
    provider.name = name;
    provider.type = "Proxy";
    provider.vehicleType = vehicle;
    // The path is relative; side loading resolves it against the home folder, so provider p ends
    // up in providers/p.yaml there.
    provider.path = "providers/" + name + ".yaml";
    return provider;
}

// Stands in for the app around the provider operations. The callbacks capture this, so the harness
// must outlive the services and the tasks using them. Records add up over several runs, which is
// why later counts in a test include earlier steps.
struct ProvidersHarness {
    ProviderServices services()
    {
        ProviderServices out;
        out.updateProvider = [this](ExternalProvider provider) -> QCoro::Task<std::string> {
            updated.push_back(provider.name);
            // An empty answer means success and any other text is the failure message. The count
            // check keeps the lookup from inserting entries for unscripted providers.
            const std::string answer = answers.count(provider.name) ? answers[provider.name] : std::string();
            // The word "throw" makes the task raise instead of answering, to exercise the second
            // way an update can fail.
            if (answer == "throw")
                throw std::runtime_error("connection reset");
            co_return answer;
        };
        out.updateGroupsDebounce = [this] { ++refreshes; };
        out.showAllUpdatingMessagesDialog
            = [this](std::vector<UpdatingMessage> messages) { dialogs.push_back(messages); };
        out.pickFile = [this]() -> QCoro::Task<std::optional<QByteArray>> {
            // A copy: the task's return takes its value by moving.
            std::optional<QByteArray> chosen = picked;
            co_return chosen;
        };
        out.sideLoad = [this](std::string content, std::string name) -> QCoro::Task<std::string> {
            // Stored as name then content, the reverse of the argument order.
            sideLoaded.emplace_back(name, content);
            co_return std::string();
        };
        out.getProvider = [](std::string name) -> QCoro::Task<std::optional<ExternalProvider>> {
            ExternalProvider fresh = providerNamed(name);
            // The count of 99 marks an entry that was read again, as opposed to the one the test
            // passed in.
            fresh.count = 99;
            co_return fresh;
        };
        out.setProvider = [this](const ExternalProvider& provider) { stored.push_back(provider); };
        out.homeDir = home.path().toStdString();
        return out;
    }
    // Starts the task and requires it to be finished at once, which works because none of these
    // callbacks waits for anything. An exception from the task is kept in error instead of
    // escaping. A failed assertion here leaves only this function, and the test goes on.
    template <class T> void run(QCoro::Task<T> task)
    {
        auto outcome = [&] {
            // The two starters differ by result type, so the branch has to be picked at compile
            // time.
            if constexpr (std::is_void_v<T>)
                return startVoid(std::move(task));
            else
                return start(std::move(task));
        }();
        ASSERT_TRUE(outcome->done);
        error = outcome->error;
    }
    // Rethrowing is the way to get at the message inside an exception_ptr. No error gives an empty
    // string.
    std::string errorText() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const std::exception& failure) {
            return failure.what();
        }
        return {};
    }

    QTemporaryDir home;
    std::map<std::string, std::string> answers;
    std::vector<std::string> updated;
    int refreshes = 0;
    std::vector<std::vector<UpdatingMessage>> dialogs;
    // No value stands for a file dialog closed without a choice.
    std::optional<QByteArray> picked;
    std::vector<std::pair<std::string, std::string>> sideLoaded;
    std::vector<ExternalProvider> stored;
    // Overwritten by each run, so it describes the latest task only.
    std::exception_ptr error;
};

// Every provider is asked; failures, a raised error included, are listed; one refresh; the dialog
// only with failures.
TEST(ProvidersLogic, UpdateAllCollectsEveryFailure)
{
    ProvidersHarness harness;
    // Provider a has no entry and succeeds, b answers with a failure text, and c raises. Since c
    // is a "File" provider, this also shows that updating all does not skip by vehicle type.
    harness.answers = {{"b", "bad gateway"}, {"c", "throw"}};
    harness.run(updateAllProviders(
        harness.services(), {providerNamed("a"), providerNamed("b"), providerNamed("c", "File")}));
    EXPECT_EQ(harness.updated, (std::vector<std::string> {"a", "b", "c"}));
    EXPECT_EQ(harness.refreshes, 1);
    ASSERT_EQ(harness.dialogs.size(), 1u);
    // Failures keep the order of the providers, and a raised error is listed by its what() text
    // just like an answered one.
    EXPECT_EQ(
        harness.dialogs[0], (std::vector<UpdatingMessage> {{"b", "bad gateway"}, {"c", "connection reset"}}));

    ProvidersHarness quiet;
    quiet.run(updateAllProviders(quiet.services(), {providerNamed("a")}));
    EXPECT_EQ(quiet.refreshes, 1);
    EXPECT_TRUE(quiet.dialogs.empty());
}

TEST(ProvidersLogic, SyncOfANonHttpProviderOnlyRefreshes)
{
    ProvidersHarness harness;
    harness.run(updateOneProvider(harness.services(), providerNamed("f", "File")));
    // Unlike the update of all providers, the single update does not ask for a provider whose
    // vehicle is "File".
    EXPECT_TRUE(harness.updated.empty());
    EXPECT_EQ(harness.refreshes, 1);

    harness.answers = {{"h", "timeout"}};
    harness.run(updateOneProvider(harness.services(), providerNamed("h")));
    // The failure text comes out as an exception here, not in a dialog, and the refresh still
    // happens: one from the first call plus one from this.
    EXPECT_EQ(harness.errorText(), "timeout");
    EXPECT_EQ(harness.refreshes, 2);
}

TEST(ProvidersLogic, SideLoadWritesOnlyValidTextInsideTheHome)
{
    // No file chosen: only the refresh.
    ProvidersHarness harness;
    harness.run(sideLoadProvider(harness.services(), providerNamed("p")));
    EXPECT_EQ(harness.refreshes, 1);
    EXPECT_TRUE(harness.sideLoaded.empty());
    EXPECT_FALSE(harness.error);

    const QString file = harness.home.filePath(QStringLiteral("providers/p.yaml"));
    // Valid text: written owner-only, the kernel told, the entry read again.
    harness.picked = QByteArray("proxies: []\n");
    harness.run(sideLoadProvider(harness.services(), providerNamed("p")));
    EXPECT_FALSE(harness.error) << harness.errorText();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("proxies: []\n"));
    // Masking with the group and other read bits must leave nothing, while the owner bits are not
    // looked at.
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
        QFileDevice::Permissions());
    ASSERT_EQ(harness.sideLoaded.size(), 1u);
    EXPECT_EQ(harness.sideLoaded[0], (std::pair<std::string, std::string>("p", "proxies: []\n")));
    ASSERT_EQ(harness.stored.size(), 1u);
    // 99 shows that the stored entry came from getProvider and not from the argument, whose count
    // was not set.
    EXPECT_EQ(harness.stored[0].count, 99);

    // Not UTF-8: an error, the old content kept, the kernel not told.
    harness.picked = QByteArray("\xff\xfe bad");
    harness.run(sideLoadProvider(harness.services(), providerNamed("p")));
    // The byte 0xff cannot occur in UTF-8, so the content is rejected before the file is touched.
    EXPECT_NE(harness.errorText().find("UTF-8"), std::string::npos);
    // Reopening starts again at the beginning and reads whatever file is at the path now; the old
    // handle already stood at its end.
    written.close();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("proxies: []\n"));
    EXPECT_EQ(harness.sideLoaded.size(), 1u);

    // Paths that leave the home folder are refused.
    harness.picked = QByteArray("x");
    QTemporaryDir elsewhere;
    QDir(harness.home.path()).mkpath(QStringLiteral("links"));
    // The link sits inside the home folder but points out of it, so a check of the path text alone
    // would accept links/out/via-link.yaml.
    ASSERT_TRUE(QFile::link(elsewhere.path(), harness.home.filePath(QStringLiteral("links/out"))));
    // Three ways out: climbing with "..", an absolute path, and a path through the link.
    for (const std::string& path : {std::string("../escape.yaml"),
             elsewhere.filePath("abs.yaml").toStdString(), std::string("links/out/via-link.yaml")}) {
        ExternalProvider outside = providerNamed("p");
        outside.path = path;
        harness.run(sideLoadProvider(harness.services(), outside));
        EXPECT_NE(harness.errorText().find("outside"), std::string::npos) << path;
    }
    EXPECT_EQ(harness.sideLoaded.size(), 1u);
    // Every attempt refreshes once, failed or not: no file, valid text, invalid text and three
    // refused paths make 6.
    EXPECT_EQ(harness.refreshes, 6);
}

TEST(ProvidersLogic, DescriptionByCountAndTime)
{
    ExternalProvider provider = providerNamed("p");
    provider.updateAt = QDateTime(QDate(2024, 5, 1), QTime(8, 0), Qt::UTC);
    EXPECT_EQ(providerDescription(provider).shown, true);
    // The count has not been set yet, so the time is shown without it; 12 turns it on below.
    EXPECT_EQ(providerDescription(provider).withCount, false);
    provider.count = 12;
    EXPECT_EQ(providerDescription(provider).withCount, true);
    // One hour before the Unix epoch. Such a time hides the whole description, including the
    // count, although that is still 12.
    provider.updateAt = QDateTime(QDate(1969, 12, 31), QTime(23, 0), Qt::UTC);
    EXPECT_EQ(providerDescription(provider).shown, false);
    EXPECT_EQ(providerDescription(provider).withCount, false);
}

} // namespace
} // namespace quenzit::test

namespace quenzit::test {
namespace {

// A tile replaces only its own field; the chosen tile and unknown names change nothing.
TEST(ProxiesStyleChoice, ATileReplacesOnlyItsField)
{
    ProxiesStyleProps current;
    // A layout set on purpose lets the test see that choosing another field's tile leaves it in
    // place.
    current.layout = ProxiesLayout::tight;
    const auto sorted = chooseProxiesStyle(current, "sortType", "delay");
    ASSERT_TRUE(sorted);
    ProxiesStyleProps expected = current;
    expected.sortType = ProxiesSortType::delay;
    EXPECT_EQ(*sorted, expected);
    // Nothing is returned when there is nothing to change, be it the current value, an unknown
    // value or an unknown field, so a caller can tell this from a new style.
    EXPECT_EQ(chooseProxiesStyle(current, "layout", "tight"), std::nullopt);
    EXPECT_EQ(chooseProxiesStyle(current, "layout", "roomy"), std::nullopt);
    EXPECT_EQ(chooseProxiesStyle(current, "colour", "tab"), std::nullopt);
    const auto listed = chooseProxiesStyle(current, "type", "list");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->type, ProxiesType::list);
    EXPECT_EQ(listed->layout, ProxiesLayout::tight);
}

} // namespace
} // namespace quenzit::test
