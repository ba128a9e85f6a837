// The editor scope: the record under edit lives in a nested container, starts from the given
// value, keeps 64-bit ids exact through its JSON form, and ends with the scope.
#include "editors_fixture.h"

#include <QSignalSpy>

namespace quenzit::test {
namespace {

using EditorScopeTest = Override3Test;

ProxyGroup bigIdGroup()
{
    ProxyGroup group;
    // This is 2^53 + 1, the first whole number a double cannot hold; passing through one would
    // turn it into 9007199254740992.
    group.id = 9007199254740993; // not a double
    group.name = "Big";
    group.proxies = std::vector<std::string> {"A"};
    return group;
}

TEST_F(EditorScopeTest, RecordStartsFromTheGivenValueAndChangesOnlyInTheScope)
{
    auto scope = openGroup(bigIdGroup());
    QSignalSpy changed(scope.get(), &EditedItemScope::valueChanged);
    EXPECT_EQ(scope->current(), bigIdGroup());
    // The record is provided only inside the nested container, so reading it from the root throws
    // instead of giving a default.
    EXPECT_THROW(container->read(proxyGroupProvider), StateError) << "the root container has no group";

    scope->update([](ProxyGroup group) {
        group.icon = "https://icons.test/a.png";
        return group;
    });
    EXPECT_EQ(changed.count(), 1);
    // Returning an equal record must not emit the signal, so the count stays at 1 from the first
    // change.
    scope->update([](ProxyGroup group) { return group; });
    EXPECT_EQ(changed.count(), 1) << "an unchanged record tells nothing";

    // Nothing else listens: the scope itself keeps the record from starting over.
    container->disposeUnused();
    // Both containers drop what nobody uses. If the scope did not hold its record, the next read
    // would build it again from the opening value, without the icon.
    scope->container().disposeUnused();
    EXPECT_EQ(scope->current().icon, "https://icons.test/a.png");

    // Two scopes never share their record.
    auto other = openGroup(bigIdGroup());
    EXPECT_FALSE(other->current().icon.has_value());
}

TEST_F(EditorScopeTest, QmlFormsKeepIdsExactAndRefuseWhatIsNoRecord)
{
    auto scope = openGroup(bigIdGroup());
    // The digits are looked for in the JSON text itself, since parsing them into a double here
    // would hide a rounding.
    EXPECT_NE(scope->json().indexOf(QStringLiteral("9007199254740993")), -1);

    EXPECT_TRUE(scope->setField(QStringLiteral("name"), QStringLiteral("Renamed")));
    EXPECT_TRUE(scope->setField(QStringLiteral("interval"), 300));
    EXPECT_TRUE(scope->setField(QStringLiteral("use"), QStringList {QStringLiteral("p1")}));
    // An invalid QVariant clears an optional field, which is not the same as storing an empty
    // list.
    EXPECT_TRUE(scope->setField(QStringLiteral("proxies"), QVariant()));
    ProxyGroup expected = bigIdGroup();
    expected.name = "Renamed";
    expected.interval = 300;
    expected.use = std::vector<std::string> {"p1"};
    expected.proxies.reset();
    EXPECT_EQ(scope->current(), expected) << "the id survives a change made from QML";

    // Each refused change must leave the record as it was: broken JSON, a record without its
    // required fields, and an unknown type name.
    const ProxyGroup before = scope->current();
    EXPECT_FALSE(scope->update(QStringLiteral("{not json")));
    EXPECT_FALSE(scope->update(QStringLiteral(R"({"id": 1})"))) << "a group needs a name and a type";
    EXPECT_FALSE(scope->setField(QStringLiteral("type"), QStringLiteral("no-such-type")));
    EXPECT_EQ(scope->current(), before);

    // A complete record replaces the old one, id included. The new id is 2^53 + 3, again odd and
    // beyond what a double can hold.
    EXPECT_TRUE(
        scope->update(QStringLiteral(R"({"id": 9007199254740995, "name": "N", "type": "fallback"})")));
    EXPECT_EQ(scope->current().id, 9007199254740995);
    EXPECT_EQ(scope->current().type, GroupType::Fallback);
}

TEST_F(EditorScopeTest, HandleFactoriesOpenTheAddingDefaultsAndRefuseBadRecords)
{
    ContainerHandle handle(*container);
    // The factory returns a bare pointer and the test takes ownership of it. An empty text asks
    // for a new record with the defaults for adding.
    std::unique_ptr<QObject> group(handle.proxyGroupScope(QString()));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(static_cast<ProxyGroupEditorScope&>(*group).current(), newProxyGroup());

    std::unique_ptr<QObject> rule(handle.ruleScope(QString()));
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(static_cast<RuleEditorScope&>(*rule).current(), Rule::init());
    const Rule edited = Rule::parse("DOMAIN,a.test,DIRECT", 5);
    // The function ignores the current record and returns another, so an update can replace the
    // whole rule and not just single fields.
    static_cast<RuleEditorScope&>(*rule).update([&edited](const Rule&) { return edited; });
    EXPECT_EQ(static_cast<RuleEditorScope&>(*rule).current(), edited);

    // The text is valid JSON but an array, not an object, so no scope is opened and the caller
    // gets null.
    EXPECT_EQ(handle.proxyGroupScope(QStringLiteral("[1]")), nullptr);
    EXPECT_EQ(handle.memberListEditor(QStringLiteral("proxies"), QStringLiteral("7")), nullptr)
        << "outside a group editor's scope there is no group to edit";
}

} // namespace
} // namespace quenzit::test
