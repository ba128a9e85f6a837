// The proxy group editor and the custom proxy groups list over a real database: what saving
// refuses and stores, renames carried into the profile's references, cleared fields, the
// question on leaving, deleting the opened group, validity marks and moves.
#include "lists_fixture.h"

#include "core/override/proxy_group_editor.h"
#include "core/override/proxy_group_list_controller.h"
#include "database/proxy_groups_dao.h"
#include "database/rules_dao.h"
#include "database/value_codec.h"
#include "providers/proxy_groups_holders.h"
#include "providers/state_services.h"

#include <QSignalSpy>

#include <algorithm>
#include <cstdint>

namespace quenzit::test {
namespace {

constexpr std::int64_t kProfile = 7;
// Holds the same names as the profile under test, to show that a rename does not spill over.
constexpr std::int64_t kOtherProfile = 8;

// Answers alike for every profile: one proxy P and one provider prov. The validity test builds on
// exactly these two names.
class EditorFixtureKernel : public KernelProviderSource {
public:
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override { co_return {}; }
    QCoro::Task<Json> getConfig(std::int64_t) override
    {
        co_return Json::parse(R"({"proxies": [{"name": "P", "type": "ss"}],
            "proxy-providers": {"prov": {"type": "http"}}, "proxy-groups": [], "rules": []})");
    }
};

// Leaves the order key unset. Meant for groups that are opened directly or written through the
// DAO, without the checks of the editor's save.
ProxyGroup storedGroup(
    std::int64_t id, std::string name, std::optional<std::vector<std::string>> proxies = {})
{
    ProxyGroup group;
    group.id = id;
    group.name = std::move(name);
    group.proxies = std::move(proxies);
    return group;
}

// The controllers exchange groups as JSON text, so tests build a ProxyGroup and convert it here.
QString jsonOf(const ProxyGroup& group)
{
    return QString::fromStdString(toJson(group).dump());
}

// Keeps one list controller attached for the whole test, next to the editors a test opens on the
// same container. Tests change groups through the editors or the DAO, then look at both the list's
// model and the database, because the two can be briefly out of step.
class ProxyGroupEditorTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        // Put in place before the controllers attach, so the configuration they judge names by
        // comes from this kernel.
        container->notifier(stateServicesProvider)->update([this](StateServices services) {
            services.kernel = &kernel;
            return services;
        });
        handle = std::make_unique<ContainerHandle>(*container);
        list = std::make_unique<ProxyGroupListController>();
        list->setContainerHandle(handle.get());
        list->setProfileId(QString::number(kProfile));
        list->attach();
        // openStored reads from the list's model. A fatal failure here keeps the test body from
        // running on a list that never loaded.
        ASSERT_TRUE(waitUntil([&] { return list->loaded(); }));
    }
    void TearDown() override
    {
        // The list works through the handle and the handle refers to the container, so they go in
        // that order, before the base class takes down its own part.
        list.reset();
        handle.reset();
        ListsTest::TearDown();
    }

    // An editor opened on `group` (a new one when none), its origin taken as the sheet does.
    std::unique_ptr<ProxyGroupEditController> open(const std::optional<ProxyGroup>& group = {})
    {
        // The order matters: the container and the profile have to be known before attach, and the
        // group has to be set before takeOrigin, which remembers it as the state that changes and
        // renames are measured against.
        auto editor = std::make_unique<ProxyGroupEditController>();
        editor->setContainerHandle(handle.get());
        editor->setProfileId(QString::number(kProfile));
        editor->attach();
        editor->setCurrent(jsonOf(group ? *group : newEditedProxyGroup()));
        editor->takeOrigin();
        return editor;
    }
    std::unique_ptr<ProxyGroupEditController> openStored(const std::string& name)
    {
        // Takes the first group of that name from the list and not from the database, so the list
        // must already show it. Among groups of equal name, pick one by id and use open instead.
        for (const ProxyGroup& each : list->model().groups()) {
            if (each.name == name) {
                return open(each);
            }
        }
        // Records the failure but still returns an editor, so the caller does not go on with a
        // null pointer.
        ADD_FAILURE() << "no group " << name;
        return open();
    }
    static void type(ProxyGroupEditController& editor, const QString& field, const QString& text)
    {
        // withText gives back the group with one field replaced; the edit counts once setCurrent
        // has put that text in place.
        editor.setCurrent(editor.withText(field, text));
    }

    std::vector<ProxyGroup> stored(std::int64_t profileId = kProfile)
    {
        // Reads the database and not the list's model, so it shows what has really been written.
        return testkit::awaitTask(database->proxyGroupsDao().query(profileId).get());
    }
    std::vector<std::string> storedNames(std::int64_t profileId = kProfile)
    {
        std::vector<std::string> names;
        for (const ProxyGroup& each : stored(profileId)) {
            names.push_back(each.name);
        }
        return names;
    }
    std::vector<std::string> customTargets(std::int64_t profileId)
    {
        std::vector<std::string> targets;
        for (const Rule& rule :
            testkit::awaitTask(database->rulesDao().queryProfileCustomRules(profileId).get())) {
            // A rule without a target gives an empty entry, so the positions still match the
            // rules.
            targets.push_back(rule.ruleTarget.value_or(""));
        }
        return targets;
    }
    void storeCustomRule(std::int64_t profileId, std::int64_t id, const std::string& target)
    {
        // Goes around the controllers. The id is part of the domain, so id 11 gives r11.test and
        // no two rules share their content.
        testkit::awaitTask(database->rulesDao().putProfileCustomRule(
            profileId, Rule::parse("DOMAIN,r" + std::to_string(id) + ".test," + target, id)));
    }
    void saveNew(const std::string& name, std::optional<std::vector<std::string>> proxies = {})
    {
        auto editor = open();
        ProxyGroup group = newEditedProxyGroup();
        group.name = name;
        group.proxies = std::move(proxies);
        editor->setCurrent(jsonOf(group));
        // An empty answer means saved; otherwise it is the key of a message. A fatal failure here
        // leaves this helper but not the test that called it.
        ASSERT_EQ(editor->save(), QString()) << name;
    }

    EditorFixtureKernel kernel;
    std::unique_ptr<ContainerHandle> handle;
    std::unique_ptr<ProxyGroupListController> list;
};

TEST_F(ProxyGroupEditorTest, SavingRefusesEmptyAndTakenNamesKeysNewGroupsAndKeepsNamesAsTyped)
{
    struct Case {
        QString name;
        QString answer;
    };
    // The rows build on each other: the second "A" is refused because the first row stored one.
    // "a" passes since names are compared with their letter case, and the three spaces pass since
    // names are not trimmed before the empty check.
    const Case cases[] {
        {"A", ""},
        {"B", ""},
        {"", "proxyGroupNameEmpty"},
        {"A", "proxyGroupNameDuplicate"},
        {"a", ""},
        {"   ", ""},
    };
    for (const Case& each : cases) {
        auto editor = open();
        type(*editor, "name", each.name);
        EXPECT_EQ(editor->save(), each.answer) << each.name.toStdString();
        EXPECT_TRUE(editor->isNew()) << "a refused or stored group stays as the sheet holds it";
    }
    settle();
    const std::vector<ProxyGroup> groups = stored();
    ASSERT_EQ(storedNames(), (std::vector<std::string> {"A", "B", "a", "   "}));
    // The first key is fixed, and every later one has to sort after its neighbour as plain text,
    // which is how a new group lands at the end.
    EXPECT_EQ(groups[0].order, "a0");
    for (std::size_t i = 1; i < groups.size(); ++i) {
        EXPECT_GT(*groups[i].order, *groups[i - 1].order);
        EXPECT_NE(groups[i].id, -1);
        EXPECT_NE(groups[i].id, groups[i - 1].id);
    }
    // The list shows the stored order after the database's delivery.
    ASSERT_TRUE(waitUntil([&] { return list->model().groups() == groups; }));
}

TEST_F(ProxyGroupEditorTest, ARenameReachesThisProfilesRulesAndMembersOnlyAndTakenNamesAreRefused)
{
    saveNew("A");
    // AB is there to catch a rename that replaces part of a name: only the entry that is exactly A
    // may change.
    saveNew("G", std::vector<std::string> {"A", "AB"});
    storeCustomRule(kProfile, 11, "A");
    storeCustomRule(kProfile, 12, "AB");
    storeCustomRule(kOtherProfile, 13, "A");
    testkit::awaitTask(
        database->proxyGroupsDao().put(kOtherProfile, storedGroup(90, "H", std::vector<std::string> {"A"})));
    settle();

    // Saved without a new name: no rule and no member list is touched.
    {
        auto editor = openStored("A");
        editor->setCurrent(editor->withText("filter", "x"));
        ASSERT_EQ(editor->save(), QString());
        settle();
        EXPECT_EQ(customTargets(kProfile), (std::vector<std::string> {"A", "AB"}));
    }
    {
        auto editor = openStored("A");
        type(*editor, "name", "B");
        ASSERT_EQ(editor->save(), QString());
    }
    // The rules are polled because their rename may land after save has returned.
    ASSERT_TRUE(waitUntil([&] { return customTargets(kProfile) == std::vector<std::string> {"B", "AB"}; }));
    EXPECT_EQ(storedNames(), (std::vector<std::string> {"B", "G"}));
    // G is still second, since a rename leaves the order of the groups alone.
    EXPECT_EQ(stored()[1].proxies, (std::vector<std::string> {"B", "AB"}));
    EXPECT_EQ(customTargets(kOtherProfile), (std::vector<std::string> {"A"}));
    EXPECT_EQ(stored(kOtherProfile)[0].proxies, (std::vector<std::string> {"A"}));

    // Onto another group's name: refused like a new duplicate, nothing stored or renamed.
    {
        auto editor = openStored("B");
        type(*editor, "name", "G");
        EXPECT_EQ(editor->save(), QStringLiteral("proxyGroupNameDuplicate"));
    }
    // That nothing changed is worth checking only once late work has had its chance to land.
    settle();
    EXPECT_EQ(storedNames(), (std::vector<std::string> {"B", "G"}));
    EXPECT_EQ(customTargets(kProfile), (std::vector<std::string> {"B", "AB"}));
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(ProxyGroupEditorTest, ClearedFieldsCountsAndTheQuestionOnLeaving)
{
    struct CountCase {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Digits that fit a signed 64-bit number are accepted, and 0 is a value of its own, not
    // absence. One above the largest number gives no value instead of wrapping or being cut to the
    // limit, as do letters and a minus sign.
    for (const CountCase& each : std::initializer_list<CountCase> {{"", std::nullopt}, {"0", 0}, {"300", 300},
             {"9223372036854775807", INT64_MAX}, {"9223372036854775808", std::nullopt},
             {"99999999999999999999", std::nullopt}, {"12a", std::nullopt}, {"-3", std::nullopt}}) {
        EXPECT_EQ(typedCount(each.text), each.value) << each.text;
    }

    ProxyGroup opened = storedGroup(5, "A");
    opened.type = GroupType::URLTest;
    opened.interval = 300;
    auto editor = open(opened);
    // Connected after opening, so signals sent while the editor was being set up are not counted.
    QSignalSpy changes(editor.get(), &ProxyGroupEditController::changedChanged);
    EXPECT_FALSE(editor->changed());

    // Typed and taken back: equal again, leaving asks nothing.
    type(*editor, "name", "Ax");
    EXPECT_TRUE(editor->changed());
    type(*editor, "name", "A");
    EXPECT_FALSE(editor->changed());
    editor->setCurrent(editor->withCount("maxFailedTimes", "4"));
    editor->setCurrent(editor->withCount("maxFailedTimes", ""));
    EXPECT_FALSE(editor->changed()) << "an emptied number field is absent again";
    EXPECT_EQ(changes.count(), 4) << "each flip told once: typed, taken back, counted, emptied";

    // A text field that was absent holds the empty text once typed in and emptied.
    type(*editor, "url", "h");
    type(*editor, "url", "");
    EXPECT_TRUE(editor->changed());
    editor->setCurrent(editor->withCount("interval", ""));
    EXPECT_EQ(editor->fields().value("interval").toString(), QString());
    ASSERT_EQ(editor->save(), QString());
    settle();
    const ProxyGroup saved = stored().at(0);
    // The difference between empty and absent survives the database: the emptied text is stored as
    // empty text, the emptied number as no value.
    EXPECT_EQ(saved.url, std::optional<std::string>(""));
    EXPECT_EQ(saved.interval, std::nullopt);
    EXPECT_EQ(saved.type, GroupType::URLTest);

    // The origin stays the group as opened, whatever happens later.
    editor->takeOrigin();
    // Still changed, because the url (absent, now empty) and the interval (300, now absent) differ
    // from the group as opened. Had the second takeOrigin replaced the origin, nothing would
    // differ.
    EXPECT_TRUE(editor->changed());
}

TEST_F(ProxyGroupEditorTest, DeleteRemovesTheOpenedGroupOnlyWhateverItsNameFieldHolds)
{
    // Two stored groups of one name (as a configuration can bring them in).
    testkit::awaitTask(database->proxyGroupsDao().put(kProfile, storedGroup(1, "Twin")));
    // Written through the DAO, since saving from the editor would refuse the second Twin as a
    // duplicate.
    testkit::awaitTask(database->proxyGroupsDao().put(kProfile, storedGroup(2, "Twin")));
    testkit::awaitTask(database->proxyGroupsDao().put(kProfile, storedGroup(3, "Other")));
    ASSERT_TRUE(waitUntil([&] { return list->count() == 3; }));

    const auto& rows = list->model().groups();
    // Found by id, as a search by name would stop at the first Twin.
    auto editor
        = open(*std::find_if(rows.begin(), rows.end(), [](const ProxyGroup& each) { return each.id == 2; }));
    type(*editor, "name", "Other");
    // Deleting by the typed name would remove group 3, and deleting by the opened name would
    // remove both Twins. Only the id of the origin leaves exactly 1 and 3.
    ASSERT_TRUE(editor->deleteOrigin());
    EXPECT_EQ(list->count(), 2) << "gone from the list at once";
    settle();
    std::vector<std::int64_t> ids;
    for (const ProxyGroup& each : stored()) {
        ids.push_back(each.id);
    }
    EXPECT_EQ(ids.size(), 2u);
    // The groups were put without order keys, so the ids are counted and their sequence is not
    // relied on.
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 2), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 1), 1);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 3), 1);

    EXPECT_FALSE(open()->deleteOrigin()) << "a new group has nothing to delete";
}

TEST_F(ProxyGroupEditorTest, ValidityFollowsTheConfigurationAndTheGroups)
{
    saveNew("Known", std::vector<std::string> {"P", "DIRECT"});
    saveNew("Missing", std::vector<std::string> {"P", "Gone"});
    saveNew("Nested", std::vector<std::string> {"Known"});
    saveNew("Empty");
    auto validRows = [&] {
        std::vector<bool> valid;
        for (int row = 0; row < list->count(); ++row) {
            valid.push_back(
                list->groups()->data(list->groups()->index(row, 0), ProxyGroupListModel::ValidRole).toBool());
        }
        return valid;
    };
    // In order: Known names P and a built-in target; Missing names Gone, which is neither a proxy
    // nor a group; Nested names another group; Empty lists nothing that could be wrong.
    ASSERT_TRUE(waitUntil([&] {
        return validRows() == std::vector<bool> {true, false, true, true};
    })) << "waits for the configuration";

    auto editor = openStored("Missing");
    ASSERT_TRUE(waitUntil([&] { return !editor->proxiesValid(); }));
    EXPECT_TRUE(editor->providersValid());
    // Proxies and providers are judged apart. The unknown provider spoils its own mark although
    // prov beside it exists, and the corrected proxies stay valid.
    ProxyGroup used = editor->currentGroup();
    used.proxies = std::vector<std::string> {"P"};
    used.use = std::vector<std::string> {"prov", "nowhere"};
    editor->setCurrent(jsonOf(used));
    EXPECT_TRUE(editor->proxiesValid());
    EXPECT_FALSE(editor->providersValid());

    // Deleting the group another one names makes that one invalid.
    openStored("Known")->deleteOrigin();
    // Three rows are left: Missing, Nested and Empty. Nested turned invalid without being edited,
    // because the group it names is gone.
    ASSERT_TRUE(waitUntil([&] { return validRows() == std::vector<bool> {false, false, true}; }));
}

TEST_F(ProxyGroupEditorTest, ARowDraggedToTheTopIsKeyedBeforeTheFirstAndKeepsItsPlace)
{
    for (const char* name : {"A", "B", "C"}) {
        saveNew(name);
    }
    settle();
    // The model moves the row immediately and the database follows, hence the direct check first
    // and the waiting one after it.
    list->move(2, 0);
    std::vector<std::string> names;
    for (const ProxyGroup& each : list->model().groups()) {
        names.push_back(each.name);
    }
    EXPECT_EQ(names, (std::vector<std::string> {"C", "A", "B"})) << "moved at once";
    ASSERT_TRUE(waitUntil([&] { return storedNames() == std::vector<std::string> {"C", "A", "B"}; }));
    const std::vector<ProxyGroup> groups = stored();
    // A key that sorts before a0 puts C in front of A without A needing a new key.
    EXPECT_LT(*groups[0].order, "a0");
    // Whole groups are compared, so the list must also take over the new order key, not just show
    // the right sequence.
    ASSERT_TRUE(waitUntil([&] { return list->model().groups() == groups; }))
        << "the delivery keeps the order";
    EXPECT_EQ(list->groupJson(0), jsonOf(groups[0]));
    // One past the last row gives empty text.
    EXPECT_EQ(list->groupJson(3), QString());
    EXPECT_TRUE(uncaught.empty());
}

} // namespace
} // namespace quenzit::test
