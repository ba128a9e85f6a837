// The profile data as screens bind it: members by profile id, checks by id and value, ids as text.
#include "lists_fixture.h"

#include "providers/custom_overwrite_holders.h"
#include "providers/profile_data_exposure.h"
#include "state/holder_registry.h"

#include <QVariantList>
#include <QVariantMap>

namespace quenzit::test {
namespace {

// Adds a HolderRegistry over the container of ListsTest, so that the tests reach holders by family
// name and QVariant key, while changes go in through the typed notifiers.
class ProfileDataExposureTest : public ListsTest {
protected:
    void SetUp() override
    {
        // The base goes first: the registry is built on the container it creates.
        ListsTest::SetUp();
        registry = std::make_unique<HolderRegistry>(*container);
        registerProfileDataHolders(*registry);
    }
    void TearDown() override
    {
        // The registry goes before the base resets the container, since it was built on a
        // reference to it.
        registry.reset();
        ListsTest::TearDown();
    }
    // Takes ownership of the raw pointer bindMember returns. An unknown key gives null, so a test
    // asserts the binding before using it.
    std::unique_ptr<HolderBinding> member(const char* family, const QVariant& key)
    {
        return std::unique_ptr<HolderBinding>(registry->bindMember(QString::fromUtf8(family), key));
    }

    std::unique_ptr<HolderRegistry> registry;
};

TEST_F(ProfileDataExposureTest, GroupsArriveWithTheirIdsAsTextAndChecksTakeTheIdAndTheValue)
{
    // This is 1152921504606846977. A double keeps 53 significant bits and would round it to 2^60,
    // so a match on the exact digits shows the id never passed through one.
    constexpr std::int64_t kLargeId = (std::int64_t(1) << 60) + 1; // beyond what a QML number holds
    auto groups = member("proxyGroupsProvider", QStringLiteral("7"));
    ASSERT_TRUE(groups);
    ASSERT_TRUE(
        waitUntil([&] { return !groups->value().toMap().value(QStringLiteral("loading")).toBool(); }));
    ProxyGroup group;
    group.id = kLargeId;
    group.name = "Mine";
    group.proxies = std::vector<std::string> {"DIRECT"};
    // Put under the number 7 and awaited through the binding keyed "7": both must lead to the same
    // holder.
    ASSERT_TRUE(notifier(proxyGroupsProvider(7))->put(group));
    ASSERT_TRUE(waitUntil(
        [&] { return !groups->value().toMap().value(QStringLiteral("value")).toList().isEmpty(); }));
    const QVariantMap shown = groups->value().toMap().value(QStringLiteral("value")).toList().at(0).toMap();
    EXPECT_EQ(shown.value(QStringLiteral("id")), QString::number(kLargeId));
    EXPECT_EQ(shown.value(QStringLiteral("name")), QStringLiteral("Mine"));

    auto direct = member(
        "customOverwriteTargetIsValidProvider", QVariantList {QStringLiteral("7"), QStringLiteral("DIRECT")});
    auto mine = member(
        "customOverwriteTargetIsValidProvider", QVariantList {QStringLiteral("7"), QStringLiteral("Mine")});
    // A null QVariant in the second place stands for no target, which binds but is not valid.
    auto none
        = member("customOverwriteTargetIsValidProvider", QVariantList {QStringLiteral("7"), QVariant()});
    // Its only proxy, Mine, is a stored group, which leaves the entry in use as the reason for
    // refusal.
    auto checkedGroup = member("customOverwriteGroupIsValidProvider",
        QVariantList {QStringLiteral("7"),
            QVariantMap {{QStringLiteral("name"), QStringLiteral("G")},
                {QStringLiteral("proxies"), QVariantList {QStringLiteral("Mine")}},
                {QStringLiteral("use"), QVariantList {QStringLiteral("p9")}}}});
    ASSERT_TRUE(direct && mine && none && checkedGroup);
    EXPECT_EQ(direct->value(), true);
    EXPECT_EQ(mine->value(), true);
    EXPECT_EQ(none->value(), false);
    EXPECT_EQ(checkedGroup->value(), false) << "p9 is no provider of the configuration";

    // The list holds a number where text is expected, so the key is refused with null instead of
    // being converted.
    EXPECT_EQ(registry->bindMember(QStringLiteral("customOverwriteUseIsValidProvider"),
                  QVariantList {QStringLiteral("7"), QVariantList {1}}),
        nullptr);
    // Text that is no whole number cannot name a profile.
    EXPECT_EQ(registry->bindMember(QStringLiteral("proxyGroupsProvider"), QStringLiteral("seven")), nullptr);
}

} // namespace
} // namespace quenzit::test
