// The on-demand Wi-Fi list: the list operations as tables, the editor over the real holders, and
// the pause end to end from the stand-in WLAN table through the "wifi_ssid" channel.
#include "common/system/connectivity.h"
#include "common/system/wifi_ssid.h"
#include "common/time/debouncer.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"
#include "core/settings/on_demand_list.h"
#include "manager/connectivity_manager.h"
#include "manager/holder_stream.h"
#include "manager/pause_reaction.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "providers/selection_holders.h"
#include "providers/settings_holders.h"
#include "providers/traffic_holders.h"
#include "run_phase_access.h"
#include "skerrin.h"
#include "wlan_table.h"

#include "quenzit/channel/plugin_registrar.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {
namespace {

using Texts = std::vector<std::string>;

// The cases fix one rule: repeats collapse to their first occurrence, every copy of the edited
// entry goes, and the new text lands at the end. Changing B to X in A, B, C therefore gives A, C,
// X, not A, X, C.
TEST(OnDemandList, AddOrEditKeepsFirstOccurrencesAndPutsTheResultLast)
{
    struct Case {
        const char* name;
        Texts list;
        std::string text;
        std::optional<std::string> edited;
        // No value means that the edit kept its text and there is nothing to store. That differs
        // from a returned list equal to the input, which adding the listed "A" to A, B gives.
        std::optional<Texts> expected;
    };
    const std::vector<Case> cases = {
        {"add appends", {"A", "B"}, "C", std::nullopt, Texts {"A", "B", "C"}},
        {"add to an empty list", {}, "  ", std::nullopt, Texts {"  "}},
        {"changed middle entry moves last", {"A", "B", "C"}, "X", "B", Texts {"A", "C", "X"}},
        {"changing the last keeps the rest", {"A", "B", "C"}, "Z", "C", Texts {"A", "B", "Z"}},
        {"unchanged entry changes nothing", {"A", "B", "C"}, "B", "B", std::nullopt},
        {"stored repeats are dropped", {"A", "B", "A", "C", "B"}, "D", std::nullopt,
            Texts {"A", "B", "C", "D"}},
        {"an edit drops every copy of the edited entry", {"A", "B", "B"}, "Q", "B", Texts {"A", "Q"}},
        {"letter case is a different name", {"Home"}, "home", std::nullopt, Texts {"Home", "home"}},
        {"a listed name is never repeated", {"A", "B"}, "A", std::nullopt, Texts {"A", "B"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(addOrEditSsid(c.list, c.text, c.edited), c.expected) << c.name;
    }
}

// Names are compared exactly, so letter case and a trailing blank make a different name, and
// blanks alone count as text. The empty check also applies while editing.
TEST(OnDemandList, CheckRefusesEmptyAndListedNamesOnly)
{
    struct Case {
        const char* name;
        std::string text;
        // The entry being edited is exempt from the repeat check: "Home" may stay "Home", while
        // changing it to "Office" is refused because another entry has that name.
        std::optional<std::string> edited;
        SsidCheck expected;
    };
    const Texts list = {"Home", "Office"};
    const std::vector<Case> cases = {
        {"empty", "", std::nullopt, SsidCheck::empty},
        {"empty while editing", "", "Home", SsidCheck::empty},
        {"listed", "Office", std::nullopt, SsidCheck::exists},
        {"another listed entry while editing", "Office", "Home", SsidCheck::exists},
        {"the edited entry itself", "Home", "Home", SsidCheck::valid},
        {"blanks only", "   ", std::nullopt, SsidCheck::valid},
        {"other letter case", "home", std::nullopt, SsidCheck::valid},
        {"trailing blank", "Home ", std::nullopt, SsidCheck::valid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkSsid(c.text, list, c.edited), c.expected) << c.name;
    }
}

// The target is a gap in the list as it stands before the dragged entry is taken out. Moving 0 to
// 2 in A, B, C means the gap before C, which becomes index 1 once A is gone, giving B, A, C.
TEST(OnDemandList, ReorderCountsTheDropBeforeTheRemoval)
{
    struct Case {
        std::size_t from;
        std::size_t to;
        Texts expected;
    };
    const Texts list = {"A", "B", "C"};
    // The gaps on either side of an entry, from and from + 1, leave the order as it was. A target
    // past the end acts as the end, so 0 to 99 matches 0 to 3, while a source past the end moves
    // nothing.
    const std::vector<Case> cases = {
        {0, 3, {"B", "C", "A"}}, // the first dragged below the third
        {0, 2, {"B", "A", "C"}}, {2, 0, {"C", "A", "B"}}, {1, 1, {"A", "B", "C"}},
        {1, 2, {"A", "B", "C"}}, // just below itself: no move
        {0, 99, {"B", "C", "A"}}, {7, 0, {"A", "B", "C"}}, // out of range: unchanged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reorderSsids(list, c.from, c.to), c.expected) << c.from << " -> " << c.to;
    }
}

// Selecting all clears the selection just when every entry is already in it; an empty or partial
// selection becomes the full one.
TEST(OnDemandList, SelectAllTogglesAndDeleteDropsTheSelection)
{
    const Texts list = {"A", "B", "C"};
    const std::set<std::string> all = {"A", "B", "C"};
    EXPECT_EQ(selectAllSsids(list, {"B"}), all);
    EXPECT_EQ(selectAllSsids(list, {}), all);
    EXPECT_EQ(selectAllSsids(list, all), std::set<std::string> {});
    EXPECT_EQ(deleteSsids(list, {"A", "C"}), Texts {"B"});
    EXPECT_EQ(deleteSsids(list, all), Texts {});
}

// The editor over the app's own holders.
class OnDemandEditorTest : public ::testing::Test {
protected:
    // The list is seeded before the listener is attached, so listStores starts at zero and counts
    // the stores a test causes, not the setup.
    OnDemandEditorTest()
    {
        container.notifier(excludeSSIDsProvider)->setState(Shared(Texts {"A", "B", "C"}));
        stores = container.listen(excludeSSIDsProvider, [this](const auto*, const auto&) { ++listStores; });
    }

    // Reads the holder rather than the editor, so a test can tell what was stored from what the
    // editor reports.
    Texts stored() { return container.read(excludeSSIDsProvider).get(); }

    // The container is declared before the subscription, so the subscription is destroyed first,
    // while its container still exists.
    ProviderContainer container;
    Subscription stores;
    int listStores = 0;
};

TEST_F(OnDemandEditorTest, EditsStoreWholeListsAndUnchangedResultsStoreNothing)
{
    int changes = 0;
    OnDemandEditor editor(container, [&] { ++changes; });
    EXPECT_EQ(editor.list(), (Texts {"A", "B", "C"}));

    // Both calls are no-ops by the list rules: B keeps its text, and moving index 1 to gap 2 drops
    // it just below itself. The store count shows that the editor skips the write instead of
    // storing an equal list.
    EXPECT_FALSE(editor.addOrEdit("B", "B"));
    editor.reorder(1, 2);
    EXPECT_EQ(listStores, 0) << "an unchanged list is not stored";

    EXPECT_TRUE(editor.addOrEdit("X", "B"));
    EXPECT_EQ(stored(), (Texts {"A", "C", "X"}));
    // A goes from index 0 to the gap after the third entry, so A, C, X becomes C, X, A.
    editor.reorder(0, 3);
    EXPECT_EQ(stored(), (Texts {"C", "X", "A"}));
    EXPECT_EQ(editor.list(), stored()) << "the editor follows what it stored";
    // One store for each of the two effective edits: an edit must not reach the holder as a
    // removal followed by an insertion. The change callback is held to a lower bound only, so
    // extra notices are allowed.
    EXPECT_EQ(listStores, 2);
    EXPECT_GE(changes, 2);

    // A change from elsewhere shows at once.
    container.notifier(excludeSSIDsProvider)->setState(Shared(Texts {"Z"}));
    EXPECT_EQ(editor.list(), Texts {"Z"});
}

TEST_F(OnDemandEditorTest, SelectionIsOwnedPerEditorAndEmptiedByDelete)
{
    // Held by pointer so that the test can end this editor midway, while the other one lives on.
    auto first = std::make_unique<OnDemandEditor>(container, nullptr);
    OnDemandEditor other(container, nullptr);
    EXPECT_NE(first->selectionKey(), other.selectionKey());

    first->toggle("B");
    EXPECT_EQ(first->selection(), std::set<std::string> {"B"});
    EXPECT_TRUE(other.selection().empty()) << "no other screen shares the selection";
    // The selection lives in the container, in the itemsProvider member named by the editor's key.
    // Distinct keys are what keep two open editors apart.
    EXPECT_EQ(container.read(itemsProvider(first->selectionKey())).get(), std::set<std::string> {"B"});

    // With only B selected, the first call completes the selection to three entries and the
    // second, finding it full, empties it.
    first->selectAll();
    EXPECT_EQ(first->selection().size(), 3u);
    first->selectAll();
    EXPECT_TRUE(first->selection().empty());

    first->toggle("A");
    first->toggle("C");
    first->deleteSelected();
    EXPECT_EQ(stored(), Texts {"B"});
    EXPECT_TRUE(first->selection().empty());
    // Only B is left in the list, so selecting all and deleting must store an empty list.
    first->selectAll();
    first->deleteSelected();
    EXPECT_EQ(stored(), Texts {});

    // Reopening: a new editor starts with nothing selected, and the old member is released.
    const std::string oldKey = first->selectionKey();
    // Leaves a name in the selection when the editor goes. With an empty selection, the last check
    // could not tell a released member from one that lived on.
    first->toggle("nothing listed");
    first.reset();
    // Unused members go on the container's next turn.
    QCoreApplication::processEvents();
    OnDemandEditor reopened(container, nullptr);
    EXPECT_TRUE(reopened.selection().empty());
    EXPECT_TRUE(container.read(itemsProvider(oldKey)).get().empty()) << "released with the editor";
}

// From the WLAN table to the pause of the proxy: the plug-in answers the app's channel, the
// connectivity watcher stores the name, and the editor's list decides the pause.
class OnDemandPauseTest : public ::testing::Test {
protected:
    // Builds the chain from its source: the plug-in with its table, then the pause reaction, then
    // the connectivity manager. A Wi-Fi report then makes the manager fetch the name over the
    // channel and store it in currentSSIDProvider, so each test starts with "HomeNet" known.
    OnDemandPauseTest()
    {
        auto owned = std::make_unique<wifi_ssid::WlanTable>();
        // The raw pointer is taken before ownership moves to the plug-in, because the unique_ptr
        // is empty afterwards. It owns nothing.
        table = owned.get();
        channel::PluginRegistrar cppRegistrar(registrar);
        wifi_ssid::Skerrin::RegisterWithRegistrar(cppRegistrar, std::move(owned));
        // The connected network must be in the table before the Wi-Fi report below, which starts
        // the lookup.
        table->interfaces = {wifi_ssid::WlanTableInterface::connected("HomeNet")};

        RunPhaseTestAccess::set(container, RunPhase::connected);
        pause.emplace(PauseReaction::Collaborators {holderStream(container, suspendProvider, false),
            [this](bool) { return container.read(isConnectedProvider); }, debouncer,
            [this](bool suspended) -> QCoro::Task<> {
                // A pause stops the listener and a resume starts it; the names end up in kernel,
                // which the tests compare.
                co_await listener(suspended ? "stopListener" : "startListener");
            }});
        connectivity.emplace(ConnectivityManager::Collaborators {service, [this] { return wifi.getSsid(); },
            [this](std::optional<std::string> ssid) {
                container.notifier(currentSSIDProvider)->setState(std::move(ssid));
            },
            [](const ConnectivityReport&) {}, [](LogLevel, const std::string&) {}});
        // The report reaches the manager through the handler it gave to the service's start, so
        // the manager has to exist first.
        service.report({ConnectivityResult::wifi});
        waitFor([this] { return container.read(currentSSIDProvider).has_value(); });
    }

    // The reaction and the manager use callbacks into this fixture and its container, so they end
    // first. The messenger and registrar are plain handles without an owner and need these
    // explicit calls.
    ~OnDemandPauseTest() override
    {
        connectivity.reset();
        pause.reset();
        QzMessengerDestroy(plugins);
        QzRegistrarDestroy(registrar);
    }

    // Keeps a single handler and passes reports to it directly, on the caller's stack. Before
    // start and after stop a report is dropped.
    class Service final : public ConnectivityService {
    public:
        void start(Handler handler) override { handler_ = std::move(handler); }
        void stop() override { handler_ = nullptr; }
        void report(const ConnectivityReport& report)
        {
            if (handler_)
                handler_(report);
        }

    private:
        Handler handler_;
    };

    // The body never suspends, so the name is recorded during the call and the task is already
    // finished when it is returned.
    QCoro::Task<bool> listener(const char* name)
    {
        kernel.push_back(name);
        co_return true;
    }

    // The channel may answer on a later turn of the event loop.
    template <class Test> void waitFor(Test test)
    {
        QDeadlineTimer deadline(5000);
        // The condition is tested before any events run, so a condition that already holds costs
        // nothing. Otherwise events run in slices of up to 20 ms until it holds or five seconds
        // have passed.
        while (!test() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // A fatal assertion leaves only this function. After a timeout the caller carries on with
        // the failure recorded.
        ASSERT_TRUE(test());
    }

    // Moves the fake clock by the whole debounce time, which makes a pending pause or resume due
    // without real waiting.
    void settle() { timers.advance(Debouncer::kDefaultDuration); }

    // Members are initialised in the order of declaration: the registrar and the Wi-Fi manager
    // need this messenger, and the debouncer needs the timers, which need the clock.
    QzMessenger* plugins = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(plugins, "skerrin");
    wifi_ssid::WlanTable* table = nullptr;
    WifiSsidManager wifi {QzMessengerPeer(plugins)};
    ProviderContainer container;
    // The empty listener keeps suspendProvider observed for the whole life of the fixture, not
    // just during a test's reads.
    Subscription keepSuspend = container.listen(suspendProvider, [](const auto*, const auto&) {});
    FakeClock clock;
    FakeTimerSource timers {clock};
    Debouncer debouncer {timers};
    Service service;
    Texts kernel;
    // Optional, so that both can be built in the constructor body, after the plug-in is
    // registered, and ended at a chosen point in the destructor.
    std::optional<PauseReaction> pause;
    std::optional<ConnectivityManager> connectivity;
};

TEST_F(OnDemandPauseTest, TheExactNamePausesAndRemovingItResumes)
{
    ASSERT_EQ(container.read(currentSSIDProvider), std::optional<std::string>("HomeNet"));
    OnDemandEditor editor(container, nullptr);

    editor.addOrEdit("homenet", std::nullopt);
    editor.addOrEdit("HomeNet ", std::nullopt);
    settle();
    EXPECT_FALSE(container.read(suspendProvider)) << "letter case and blanks count";
    EXPECT_TRUE(kernel.empty());

    editor.addOrEdit("HomeNet", std::nullopt);
    // The decision changes with the list at once; the listener command comes only after the
    // debounce time, hence the settle before kernel is checked.
    EXPECT_TRUE(container.read(suspendProvider));
    settle();
    EXPECT_EQ(kernel, Texts {"stopListener"});

    // Removes the exact name alone. "homenet" and "HomeNet " stay in the list, so the resume also
    // shows that near matches do not hold the pause.
    editor.toggle("HomeNet");
    editor.deleteSelected();
    EXPECT_FALSE(container.read(suspendProvider));
    settle();
    // kernel is not cleared between the steps, so this checks the whole run: one stop, then one
    // start, with no repeats.
    EXPECT_EQ(kernel, (Texts {"stopListener", "startListener"}));
}

} // namespace
} // namespace quenzit
