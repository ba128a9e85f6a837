// The member pages' editing of a custom group on fake timers: pending sets, debounced commits of
// one field each, reordering, candidates and validity, and commits made when a page is left.
#include "editors_fixture.h"

#include "core/override/member_list_editor.h"

namespace quenzit::test {
namespace {

using std::chrono::milliseconds;
using Names = std::vector<std::string>;

// Runs one or more member pages against a single group scope and counts the updates they store
// there.
class MemberListEditorTest : public Override3Test {
protected:
    void TearDown() override
    {
        // Editors go first, since destroying one commits what it still holds through the scope's
        // handle. The scope follows, before the base class takes down the rest.
        editors.clear();
        handles.clear();
        scope.reset();
        Override3Test::TearDown();
    }

    ProxyGroup group(Names proxies, std::optional<Names> use = std::nullopt)
    {
        ProxyGroup g;
        g.id = 1;
        // CandidatesLeaveOutTheGroupItselfAndItsMembers relies on this name: the stored group
        // there has id 51, not 1, so only the name ties it to the edited one.
        g.name = "Mine";
        g.proxies = std::move(proxies);
        g.use = std::move(use);
        return g;
    }

    // Opens the group editor's scope and counts the stored changes of the group.
    void open(ProxyGroup start)
    {
        // Opening again replaces the scope, so a test must then ask for a new editor and not go on
        // with an earlier one.
        scope = openGroup(std::move(start));
        writes = 0;
        keeps.push_back(
            scope->container().listen(proxyGroupProvider, [this](const auto*, const auto&) { ++writes; }));
    }
    // Each call adds another page on the current scope, so open must come first. The reference
    // survives later calls because the vector holds pointers, but not the removal of its entry.
    MemberListEditor& editor(MemberField field)
    {
        editors.push_back(
            std::make_unique<MemberListEditor>(*scope->handle(), field, kOverride3Profile, timers));
        return *editors.back();
    }
    ProxyGroup current() { return scope->current(); }
    void advance(int ms) { timers.advance(milliseconds(ms)); }

    std::unique_ptr<ProxyGroupEditorScope> scope;
    std::vector<std::unique_ptr<ContainerHandle>> handles;
    std::vector<std::unique_ptr<MemberListEditor>> editors;
    int writes = 0;
};

TEST_F(MemberListEditorTest, QuickRemovalsCommitOnce450msAfterTheLastAnimationEnd)
{
    open(group({"A", "B", "C", "D", "E"}));
    MemberListEditor& page = editor(MemberField::proxies);
    page.remove(QStringLiteral("B"));
    advance(50);
    page.remove(QStringLiteral("D"));
    advance(50);
    page.remove(QStringLiteral("A"));
    // The taps came as B, D, A, so the pending names are not listed in tap order.
    EXPECT_EQ(page.pendingRemovals(), (QStringList {"A", "B", "D"}));
    EXPECT_EQ(page.list(), (Names {"A", "B", "C", "D", "E"})) << "pending rows stay while they leave";

    // Each leave animation ends 400 ms after its tap and re-arms the commit.
    advance(300);
    // The last tap, at 100 ms, had armed the commit for 550 ms. The calls at 400, 450 and 500 ms
    // move it to 850, 900 and at last 950 ms.
    page.realRemove();
    advance(50);
    page.realRemove();
    advance(50);
    page.realRemove(); // the last animation end, at 500 ms
    // Stops at 949 ms, one millisecond before the commit is due.
    advance(449);
    EXPECT_EQ(writes, 0);
    advance(1);
    EXPECT_EQ(current().proxies, (Names {"C", "E"}));
    EXPECT_EQ(writes, 1) << "one update for all three";
    EXPECT_TRUE(page.pendingRemovals().isEmpty());
    // A timer left over from an earlier tap or animation end would write a second time here.
    advance(2000);
    EXPECT_EQ(writes, 1);
}

TEST_F(MemberListEditorTest, DropLowersTheNewIndexWhenMovingDown)
{
    struct Case {
        std::size_t from, to;
        Names expected;
    };
    // The target is a gap in the list before the row is taken out. For 0 to 3, removing A shifts
    // the rest down, so A goes in at 2 and gives B, C, A, D. For the same reason 1 to 2 changes
    // nothing. A target of 4, the size, means the end, while 9 is out of range and leaves the list
    // as it was.
    const Names start {"A", "B", "C", "D"};
    for (const Case& c : std::vector<Case> {{0, 3, {"B", "C", "A", "D"}}, {0, 4, {"B", "C", "D", "A"}},
             {3, 0, {"D", "A", "B", "C"}}, {1, 1, start}, {1, 2, start}, {9, 0, start}, {0, 9, start}}) {
        EXPECT_EQ(reorderedMembers(start, c.from, c.to), c.expected) << c.from << " -> " << c.to;
    }
    open(group({}, Names {"p1", "p2", "p3", "p4"}));
    // A reorder is stored at once, so no time is advanced before the check.
    editor(MemberField::use).reorder(0, 3);
    EXPECT_EQ(current().use, (Names {"p2", "p3", "p1", "p4"})) << "the provider page moves within use";
    EXPECT_EQ(current().proxies, Names {});
}

// Each section has its own 350 ms timer, and a tap re-arms only the timer of its section. B at 0
// ms and A at 100 ms share one commit at 450 ms, while G at 50 ms is committed alone at 400 ms.
TEST_F(MemberListEditorTest, QuickAdditionsAppendInTapOrderOneCommitPerSection)
{
    customGroup(50, "G", GroupType::URLTest);
    loadLookups(1);
    open(group({"C"}));
    MemberListEditor& page = editor(MemberField::proxies);
    ASSERT_EQ(page.candidateSections().size(), 3u);

    page.add(QStringLiteral("B"), QStringLiteral("proxies"));
    advance(50);
    page.add(QStringLiteral("G"), QStringLiteral("groups"));
    advance(50);
    page.add(QStringLiteral("A"), QStringLiteral("proxies"));
    EXPECT_EQ(page.pendingAdditions().value("proxies").toStringList(), (QStringList {"B", "A"}));
    // This is 399 ms, one before the group section's commit.
    advance(299);
    EXPECT_EQ(current().proxies, Names {"C"});
    advance(1); // 350 ms after the group's tap
    EXPECT_EQ(current().proxies, (Names {"C", "G"}));
    advance(50); // 350 ms after the last proxy tap
    EXPECT_EQ(current().proxies, (Names {"C", "G", "B", "A"})) << "tap order, not name order";
    EXPECT_EQ(writes, 2);

    // What was added leaves the candidates; the targets remain.
    ASSERT_EQ(page.candidateSections().size(), 1u);
    // A, B and C are now all members and so is G, which empties the proxies and groups sections;
    // an empty section is left out altogether.
    EXPECT_EQ(page.candidateSections()[0].kind, "targets");
    EXPECT_TRUE(page.pendingAdditions().value("proxies").toStringList().isEmpty());
}

TEST_F(MemberListEditorTest, CandidatesLeaveOutTheGroupItselfAndItsMembers)
{
    customGroup(50, "G", GroupType::URLTest);
    customGroup(51, "Mine");
    loadLookups(2);
    // Every proxy, the one other group and REJECT are taken, so DIRECT is all that can still be
    // offered.
    open(group({"A", "B", "C", "G", "REJECT"}));
    EXPECT_EQ(editor(MemberField::proxies).candidateSections(),
        (std::vector<MemberCandidateSection> {{"targets", {{"DIRECT", "direct"}}}}))
        << "DIRECT still offered alone: the basic strategy section, not the empty state";

    // The group changes behind the open page, and the same editor must work out its candidates
    // anew from the scope. The names freed by the update come back, in the order targets, groups,
    // proxies.
    scope->update([](ProxyGroup g) {
        g.proxies = Names {"REJECT"};
        return g;
    });
    EXPECT_EQ(editors.back()->candidateSections(),
        (std::vector<MemberCandidateSection> {{"targets", {{"DIRECT", "direct"}}},
            {"groups", {{"G", "URLTest"}}},
            {"proxies", {{"A", "Shadowsocks"}, {"B", "Vmess"}, {"C", "Trojan"}}}}));
}

TEST_F(MemberListEditorTest, RowsShowTypesAndValidity)
{
    customGroup(50, "G");
    loadLookups(1);
    open(group({"A", "DIRECT", "G", "Gone"}, Names {"p2", "px"}));
    const QVariantList rows = editor(MemberField::proxies).rows();
    ASSERT_EQ(rows.size(), 4);
    const auto row = [&rows](int i) { return rows[i].toMap(); };
    EXPECT_EQ(row(0).value("subtitle").toString(), "Shadowsocks");
    EXPECT_EQ(row(1).value("subtitle").toString(), "direct");
    // Validity and subtitle come apart here: G is a known name, so its row is valid, yet it has no
    // type to show.
    EXPECT_FALSE(row(2).value("subtitle").isValid()) << "a custom group is not in the type map";
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(row(i).value("valid").toBool()) << i;
    }
    EXPECT_FALSE(row(3).value("valid").toBool()) << "a name the profile no longer knows";

    const QVariantList providers = editor(MemberField::use).rows();
    ASSERT_EQ(providers.size(), 2);
    EXPECT_TRUE(providers[0].toMap().value("valid").toBool());
    EXPECT_FALSE(providers[1].toMap().value("valid").toBool());
}

// An absent flag reads as off, so the first toggle stores true. The second stores an explicit
// false and does not go back to absent.
TEST_F(MemberListEditorTest, IncludeAllToggleNegatesWithAbsentAsOff)
{
    open(group({}));
    MemberListEditor& page = editor(MemberField::proxies);
    EXPECT_FALSE(page.includeAll());
    page.toggleIncludeAll();
    EXPECT_EQ(current().includeAllProxies, true);
    page.toggleIncludeAll();
    EXPECT_EQ(current().includeAllProxies, false);

    ProxyGroup on = group({});
    // Starts from a flag already on, so the two toggles go through false back to true.
    on.includeAllProviders = true;
    open(on);
    MemberListEditor& providers = editor(MemberField::use);
    providers.toggleIncludeAll();
    providers.toggleIncludeAll();
    EXPECT_EQ(current().includeAllProviders, true) << "twice restores the earlier flag";
    EXPECT_FALSE(current().includeAllProxies.has_value()) << "only the page's own flag";
}

TEST_F(MemberListEditorTest, ProvidersRemovedAllLeaveAnEmptyUseAndTheFlag)
{
    loadLookups();
    ProxyGroup start = group({"A"}, Names {"p1", "p2"});
    start.includeAllProviders = true;
    open(start);
    MemberListEditor& page = editor(MemberField::use);
    page.remove(QStringLiteral("p1"));
    page.remove(QStringLiteral("p2"));
    // No animation end is reported, so the tap itself must have armed the commit. Both removals
    // fall into one.
    advance(450);
    // The list is present but empty, which differs from an absent one.
    EXPECT_EQ(current().use, Names {});
    EXPECT_EQ(current().includeAllProviders, true);
    EXPECT_EQ(current().proxies, Names {"A"});

    // Adding two quickly: both, in tap order, in one commit.
    MemberListEditor& add = editor(MemberField::use);
    ASSERT_EQ(add.candidateSections().size(), 1u);
    add.add(QStringLiteral("p3"), QStringLiteral("providers"));
    advance(100);
    add.add(QStringLiteral("p1"), QStringLiteral("providers"));
    // Read after both taps, so the difference below counts only the commit. The second tap came at
    // 100 ms, and 350 ms more is exactly when it is due.
    const int before = writes;
    advance(350);
    EXPECT_EQ(current().use, (Names {"p3", "p1"}));
    EXPECT_EQ(writes, before + 1);
    EXPECT_EQ(add.candidateSections()[0].candidates, (std::vector<MemberCandidate> {{"p2", std::nullopt}}));
}

TEST_F(MemberListEditorTest, NoProvidersOrNoConfigurationMeansAnEmptyAddPage)
{
    // Must be replaced before loadLookups, which makes the first read. Without a proxy-providers
    // entry, p1 is an unknown name and its row is invalid.
    kernel.answer = Json::parse(R"({"proxies": [], "rules": []})");
    loadLookups();
    open(group({}, Names {"p1"}));
    EXPECT_TRUE(editor(MemberField::use).candidateSections().empty());
    EXPECT_FALSE(editors.back()->rows()[0].toMap().value("valid").toBool());
}

TEST_F(MemberListEditorTest, LeavingCommitsWhatWaitsAtOnceWhileTheScopeExists)
{
    loadLookups();
    open(group({"A", "B", "C"}));
    MemberListEditor& page = editor(MemberField::proxies);
    page.remove(QStringLiteral("B"));
    advance(300); // back before the animation even ended
    // Only 300 of the 450 ms have passed, so the removal is stored by the leave and not by the
    // timer.
    page.leave();
    EXPECT_EQ(current().proxies, (Names {"A", "C"}));

    MemberListEditor& add = editor(MemberField::proxies);
    add.add(QStringLiteral("DIRECT"), QStringLiteral("targets"));
    // Two sections now wait on separate timers, and the page's end must commit both.
    add.add(QStringLiteral("B"), QStringLiteral("proxies"));
    // Destroys the editor, so the reference above must not be used from here on.
    editors.pop_back(); // the page goes without a word
    EXPECT_EQ(current().proxies, (Names {"A", "C", "DIRECT", "B"}));
    const int before = writes;
    advance(5000);
    EXPECT_EQ(writes, before) << "nothing fires after the page is gone";

    // The scope closing first: the page's later leave touches nothing.
    MemberListEditor& orphan = editor(MemberField::proxies);
    orphan.remove(QStringLiteral("A"));
    // One of these subscriptions listens to the scope's own container, so it is dropped before the
    // scope goes.
    keeps.clear();
    scope.reset();
    EXPECT_FALSE(orphan.attached());
    orphan.leave();
    // The removal had armed a timer; running past its time shows that it no longer reaches for the
    // closed scope.
    advance(5000);
}

} // namespace
} // namespace quenzit::test
