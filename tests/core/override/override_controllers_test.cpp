// The override screens' controllers over a real database: the rule lists with their selection,
// edits that keep their place, moves reported as moves, the per-profile switches, the page's mode
// and script choice, the quick fill and the scripts screen's steps.
#include "lists_fixture.h"

#include "core/override/override_page_controller.h"
#include "core/override/rule_list_controller.h"
#include "core/override/scripts_controller.h"
#include "database/profiles_dao.h"
#include "providers/profiles_holders.h"
#include "providers/rules_holders.h"

#include <QFile>
#include <QSignalSpy>

namespace quenzit::test {
namespace {

// Drives the controllers as the screens do, through a container handle. Changes show in a
// controller at once and reach the database later, which is why tests settle before they query it.
class OverrideControllersTest : public ListsTest {
protected:
    void SetUp() override
    {
        ListsTest::SetUp();
        handle = std::make_unique<ContainerHandle>(*container);
    }
    void TearDown() override
    {
        // The handle refers to the base fixture's container, so it has to go before that is torn
        // down.
        handle.reset();
        ListsTest::TearDown();
    }

    // Opens the rule list of one profile, or the global list when the id is empty. The handle and
    // the profile are set before attach, which starts the reading.
    std::unique_ptr<RuleListController> rules(const QString& profileId = {})
    {
        auto controller = std::make_unique<RuleListController>();
        controller->setContainerHandle(handle.get());
        controller->setProfileId(profileId);
        controller->attach();
        // An EXPECT, because gtest's fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(waitUntil([&] { return controller->loaded(); }));
        return controller;
    }

    // Parses the text and turns the rule into the map that put takes. The caller picks the id, so
    // that later checks can name the rule.
    QVariantMap newRule(const std::string& text, std::int64_t id)
    {
        return ruleToVariant(Rule::parse(text, id));
    }

    // The ids in the order the model shows them, top first.
    std::vector<std::int64_t> ids(const RuleListController& controller)
    {
        std::vector<std::int64_t> out;
        for (const Rule& rule : controller.model().rules()) {
            out.push_back(rule.id);
        }
        return out;
    }

    std::unique_ptr<ContainerHandle> handle;
};

TEST_F(OverrideControllersTest, EditedRuleKeepsItsPlaceOnceTheListIsReadBack)
{
    auto list = rules(QStringLiteral("42"));
    // Added from 3 down to 1, because each new rule goes on top; the list then reads 1, 2, 3.
    for (std::int64_t id : {3, 2, 1}) {
        ASSERT_TRUE(list->put(newRule("DOMAIN,r" + std::to_string(id) + ".test,DIRECT", id)));
    }
    EXPECT_EQ(ids(*list), (std::vector<std::int64_t> {1, 2, 3})) << "each new rule goes first";
    settle();

    // Row 1 holds the rule with id 2. The map keeps that id, so put replaces the stored rule
    // instead of adding a fourth one on top.
    QVariantMap edited = list->ruleAt(1);
    edited.insert(QStringLiteral("content"), QStringLiteral("changed.test"));
    ASSERT_TRUE(list->put(edited));
    settle();

    // A second controller reads the stored list afresh.
    list.reset();
    // With the first controller gone nothing uses the list, so disposing it forces the next
    // controller to read the database and not a kept value.
    container->disposeUnused();
    settle();
    auto again = rules(QStringLiteral("42"));
    ASSERT_TRUE(waitUntil([&] { return again->count() == 3; }));
    EXPECT_EQ(ids(*again), (std::vector<std::int64_t> {1, 2, 3}));
    EXPECT_EQ(again->model().rules()[1].content, "changed.test");
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(OverrideControllersTest, ModelReportsAMoveAsAMoveAndDeletesTheSelection)
{
    auto list = rules();
    for (std::int64_t id : {4, 3, 2, 1}) {
        list->put(newRule("DOMAIN,g" + std::to_string(id) + ".test,REJECT", id));
    }
    settle();
    // The spies are made after the additions have settled, so they see only what follows.
    QSignalSpy moved(list->rules(), &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(list->rules(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(list->rules(), &QAbstractItemModel::dataChanged);
    // The target counts in the list before the move. Taking out the first rule shifts the others,
    // so it lands at row 2 and 1, 2, 3, 4 becomes 2, 3, 1, 4.
    list->move(0, 3); // the first dropped before the last
    EXPECT_EQ(ids(*list), (std::vector<std::int64_t> {2, 3, 1, 4}));
    EXPECT_EQ(moved.count(), 1) << "shown at once";
    // The moved rule carries its new key at once, so a move right after it keys against it.
    ASSERT_EQ(changed.count(), 1) << "only the moved rule's new key is a change";
    // The first argument of the first signal is the top left index of the changed range.
    EXPECT_EQ(changed.front().front().toModelIndex().row(), 2);
    settle();
    EXPECT_EQ(moved.count(), 1) << "the stored list in the same order moves nothing";
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1) << "the stored list, keys and all, is what was shown";
    EXPECT_EQ(ids(*list), (std::vector<std::int64_t> {2, 3, 1, 4}));

    list->toggleSelected(QStringLiteral("2"));
    list->toggleSelected(QStringLiteral("4"));
    EXPECT_TRUE(list->selecting());
    // Removes rules 2 and 4 from 2, 3, 1, 4 and ends the selection, all before the database has
    // been asked.
    list->deleteSelected();
    EXPECT_FALSE(list->selecting());
    EXPECT_EQ(ids(*list), (std::vector<std::int64_t> {3, 1}));
    settle();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM rules").front().integer(0), 2);
    // A reset would lose the view's place, so the deletions too must be reported without one.
    EXPECT_EQ(reset.count(), 0);
}

// Both controllers show the same stored list, so rules added through the first must appear in the
// second, while the selection lives in each controller alone.
TEST_F(OverrideControllersTest, SelectionsAreOwnPerInstanceAndSelectAllToggles)
{
    auto first = rules();
    auto second = rules();
    first->put(newRule("DOMAIN,a.test,DIRECT", 1));
    first->put(newRule("DOMAIN,b.test,DIRECT", 2));
    ASSERT_TRUE(waitUntil([&] { return second->count() == 2; }));
    first->toggleSelected(QStringLiteral("1"));
    // With one of two rules selected this selects both; when all are selected, the same call
    // clears the selection.
    first->selectAll();
    EXPECT_EQ(first->selection(), (QStringList {"1", "2"}));
    EXPECT_FALSE(second->selecting()) << "another screen's selection stays its own";
    first->selectAll();
    EXPECT_FALSE(first->selecting());
}

TEST_F(OverrideControllersTest, GlobalRuleSwitchedOffForOneProfileStaysOnForAnother)
{
    auto global = rules();
    global->put(newRule("DOMAIN,a.test,DIRECT", 1));
    settle();
    // Built by hand because the profile whose switches count has to be set before attach. The list
    // itself stays the global one.
    RuleListController forA;
    forA.setContainerHandle(handle.get());
    forA.setDisabledFor(QStringLiteral("10"));
    forA.attach();
    RuleListController forB;
    forB.setContainerHandle(handle.get());
    forB.setDisabledFor(QStringLiteral("11"));
    forB.attach();
    ASSERT_TRUE(waitUntil([&] { return forA.count() == 1 && forB.count() == 1; }));
    // Asks the model for the switch of its first row, the only rule here.
    const auto enabled = [](RuleListController& c) {
        return c.rules()->data(c.rules()->index(0, 0), RuleListModel::EnabledRole).toBool();
    };
    forA.setEnabled(QStringLiteral("1"), false);
    settle();
    EXPECT_FALSE(enabled(forA));
    EXPECT_TRUE(enabled(forB));
    // Switching off is stored as a mapping row for profile 10, so the rule itself stays unchanged
    // for the others.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM profile_rule_mapping WHERE profile_id = 10").front().integer(0), 1);
    forA.setEnabled(QStringLiteral("1"), true);
    settle();
    EXPECT_TRUE(enabled(forA));
}

TEST_F(OverrideControllersTest, PageChangesOnlyTheModeOrTheScriptAndAppliesOnceOnLeaving)
{
    Profile profile = Profile::normal("P", "https://sub.test/1");
    profile.id = 1;
    profile.scriptId = 9;
    // Written straight to the database and then loaded into the profiles holder, so the page finds
    // the profile as soon as it attaches.
    testkit::awaitTask(database->profilesDao().putAll({profile}));
    testkit::awaitTask(loadStartupProfiles(*container));

    int applies = 0;
    {
        // The inner block destroys the page before the count is checked, so an apply from its
        // destruction would be counted too.
        OverridePageController page;
        page.setContainerHandle(handle.get());
        page.setProfileId(QStringLiteral("1"));
        page.setApplyHook([&](ProviderContainer&) { ++applies; });
        page.attach();
        EXPECT_EQ(page.overwriteType(), "standard");
        EXPECT_EQ(page.scriptId(), "9");

        page.setOverwriteType(QStringLiteral("script"));
        EXPECT_EQ(page.overwriteType(), "script");
        page.setOverwriteType(QStringLiteral("script"));
        EXPECT_EQ(page.overwriteType(), "script") << "tapping the chosen mode keeps it";

        page.chooseScript(QStringLiteral("9"));
        EXPECT_EQ(page.scriptId(), "") << "tapping the chosen script clears it";
        page.chooseScript(QStringLiteral("9"));
        // Choosing another script replaces the choice, with no need to clear the first one.
        page.chooseScript(QStringLiteral("12"));
        EXPECT_EQ(page.scriptId(), "12");

        // A mode stored elsewhere shows at once.
        container->notifier(profilesProvider)->updateProfile(1, [](const Profile& p) {
            // Starts from the holder's current profile, so the script the page has just chosen is
            // kept.
            Profile next = p;
            next.overwriteType = OverwriteType::custom;
            return next;
        });
        EXPECT_EQ(page.overwriteType(), "custom");
        page.leave();
        // The second leave must not apply again.
        page.leave();
    }
    EXPECT_EQ(applies, 1);
    settle();
    const Profile stored = read(profilesProvider).get().front();
    Profile expected = profile;
    expected.overwriteType = OverwriteType::custom;
    expected.scriptId = 12;
    // Both edits survive: the mode set elsewhere and script 12 from the page. Neither was written
    // over with an older copy of the profile.
    EXPECT_EQ(stored.overwriteType, OverwriteType::custom);
    EXPECT_EQ(stored.scriptId, 12);
    EXPECT_EQ(stored.label, "P");
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(OverrideControllersTest, ScriptSaveStepsAndDeleteRemoveRowAndFile)
{
    ScriptsController scripts;
    scripts.setContainerHandle(handle.get());
    // Bodies are files at scripts/<id>.js under this directory, while the records are rows in the
    // database.
    scripts.setHomeDir(dir.path());
    scripts.attach();
    ASSERT_TRUE(waitUntil([&] { return container->read(scriptsProvider).hasValue(); }));

    // An empty id asks for a new script: there is no record, and the body is the template.
    const QVariantMap fresh = scripts.editorInput({});
    EXPECT_TRUE(fresh.value("script").isNull());
    EXPECT_EQ(fresh.value("body").toString().toStdString(), newScriptTemplate());

    QVariantMap record = scripts.saveRecord({}, QStringLiteral("alpha"));
    // Saving takes three steps: build the record, write the body file, store the row. The error
    // key is checked in between, so no row is stored for a body that could not be written.
    record = scripts.writeBody(record, QStringLiteral("const main = c => c;"));
    ASSERT_FALSE(record.contains("error"));
    ASSERT_TRUE(scripts.put(record));
    ASSERT_TRUE(waitUntil([&] { return scripts.scripts().size() == 1; }));
    const QString id = record.value("id").toString();
    EXPECT_EQ(scripts.editorInput(id).value("body").toString(), "const main = c => c;");

    EXPECT_EQ(scripts.nameError({}, {}), "emptyTip");
    // The second argument is the name the script had when opened. Without it, a script saved under
    // its own name would count as a duplicate.
    EXPECT_EQ(scripts.nameError("alpha", {}), "existsTip");
    EXPECT_EQ(scripts.nameError("alpha", "alpha"), "") << "the opened script's own name";
    EXPECT_EQ(scripts.nameError("beta", {}), "");

    scripts.toggleSelected(id);
    EXPECT_EQ(scripts.selected(), id);
    scripts.toggleSelected(id);
    EXPECT_EQ(scripts.selected(), "");
    // Selected once more, so that the check after the deletion shows that deleting clears the
    // selection.
    scripts.toggleSelected(id);

    const QString path = dir.filePath("scripts/" + id + ".js");
    ASSERT_TRUE(QFile::exists(path));
    scripts.deleteScript(id);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(scripts.selected(), "");
    EXPECT_TRUE(scripts.scripts().isEmpty());
    // A script whose file is already gone deletes without trouble.
    QVariantMap second
        = scripts.writeBody(scripts.saveRecord({}, QStringLiteral("gone")), QStringLiteral("x"));
    scripts.put(second);
    // Takes the file away behind the controller's back, so only the row is left to delete.
    QFile::remove(dir.filePath("scripts/" + second.value("id").toString() + ".js"));
    scripts.deleteScript(second.value("id").toString());
    EXPECT_TRUE(scripts.scripts().isEmpty());
    settle();
    // Zero rows covers both scripts, including the one whose file was missing.
    EXPECT_EQ(sql("SELECT COUNT(*) FROM scripts").front().integer(0), 0);
    EXPECT_TRUE(uncaught.empty());
}

} // namespace
} // namespace quenzit::test
