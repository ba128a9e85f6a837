// What screens bind to: names, records as maps, writable holders and family members by key.
#include "providers_fixture.h"

#include "providers/screen_holders.h"
#include "state/holder_registry.h"

#include <QVariantList>
#include <QVariantMap>

namespace quenzit::test {
namespace {

// Looks at the holders the way a screen does: by name through a registry, with values arriving as
// text, numbers and maps. The tests bind a name, then write through the binding and read the
// provider, or change the provider and read the binding, so both directions are covered. The
// registry is built on the started container and filled before the first bind, and TearDown drops
// it while that container still exists. The last test needs no app and checks how family keys are
// read from QML values.
class ScreenHoldersTest : public ProvidersTest {
protected:
    void SetUp() override
    {
        start();
        registry = std::make_unique<HolderRegistry>(*container);
        registerScreenHolders(*registry);
    }
    void TearDown() override { registry.reset(); }

    std::unique_ptr<HolderBinding> bind(const QString& name)
    {
        // The registry hands out a raw pointer that the caller owns; wrapping it here frees the
        // binding at the end of the test.
        return std::unique_ptr<HolderBinding>(registry->bind(name));
    }

    std::unique_ptr<HolderRegistry> registry;
};

TEST_F(ScreenHoldersTest, ScreensWriteThePageTheSideBarAndTheSearchText)
{
    auto page = bind(QStringLiteral("currentPageLabelProvider"));
    auto navigation = bind(QStringLiteral("navigationStateProvider"));
    ASSERT_TRUE(page && navigation);
    EXPECT_EQ(page->value(), QStringLiteral("dashboard"));
    EXPECT_TRUE(page->write(QStringLiteral("plans")));
    // A name that is no page is refused and leaves the value alone, so the provider still holds
    // the page written before.
    EXPECT_FALSE(page->write(QStringLiteral("nowhere")));
    EXPECT_EQ(read(currentPageLabelProvider), PageLabel::plans);
    // The navigation binding was made before the write, yet shows the new page: plans is the
    // second entry, hence index 1.
    const QVariantMap state = navigation->value().toMap();
    EXPECT_EQ(state.value(QStringLiteral("pageLabel")), QStringLiteral("plans"));
    EXPECT_EQ(state.value(QStringLiteral("currentIndex")), 1);
    const QVariantMap first = state.value(QStringLiteral("navigationItems")).toList().value(0).toMap();
    EXPECT_EQ(first.value(QStringLiteral("icon")), QStringLiteral("home"));
    EXPECT_EQ(first.value(QStringLiteral("modes")),
        (QVariantList {QStringLiteral("mobile"), QStringLiteral("desktop")}));

    auto side = bind(QStringLiteral("sideWidthProvider"));
    EXPECT_TRUE(side->write(240.0));
    EXPECT_EQ(read(sideWidthProvider), 240.0);

    // A family member can be named with its key in the text, and the write must reach that very
    // member.
    auto query = bind(QStringLiteral("queryProvider(QueryTag.proxies)"));
    ASSERT_TRUE(query);
    EXPECT_TRUE(query->write(QStringLiteral("hk")));
    EXPECT_EQ(read(queryProvider(QueryTag::proxies)), "hk");

    // The layout class follows from the width, so screens may read it but not set it.
    auto mode = bind(QStringLiteral("viewModeProvider"));
    EXPECT_FALSE(mode->writable());
}

TEST_F(ScreenHoldersTest, ColourSchemesAreBoundByBrightnessAndReadByRole)
{
    std::unique_ptr<HolderBinding> dark(
        registry->bindMember(QStringLiteral("genColorSchemeProvider"), QStringLiteral("dark")));
    ASSERT_TRUE(dark);
    const QVariantMap roles = dark->value().toMap();
    const ColorScheme expected = read(genColorSchemeProvider(Brightness::dark));
    EXPECT_EQ(roles.value(QStringLiteral("primary")),
        QString::fromStdString(colorText(expected.color(ColorRole::primary))));
    EXPECT_EQ(roles.value(QStringLiteral("onSurfaceVariant")).toString().size(), 9);
    EXPECT_EQ(roles.value(QStringLiteral("dark")), true);
    // The map has one entry for each colour role and one more for the dark flag, so a role missing
    // from it changes the count.
    EXPECT_EQ(roles.size(), static_cast<qsizetype>(enumCount<ColorRole>() + 1));

    // An unknown key, a key of the wrong type and an unknown holder all give a null binding, which
    // callers must check for.
    EXPECT_EQ(registry->bindMember(QStringLiteral("genColorSchemeProvider"), QStringLiteral("dim")), nullptr);
    EXPECT_EQ(registry->bindMember(QStringLiteral("genColorSchemeProvider"), 1), nullptr);
    EXPECT_EQ(registry->bindMember(QStringLiteral("noSuchProvider"), QStringLiteral("dark")), nullptr);
    auto light = bind(QStringLiteral("genColorSchemeProvider(Brightness.light)"));
    ASSERT_TRUE(light);
    EXPECT_EQ(light->value().toMap().value(QStringLiteral("dark")), false);
}

TEST_F(ScreenHoldersTest, RecordsReachScreensAsMaps)
{
    auto theme = bind(QStringLiteral("themeSettingProvider"));
    EXPECT_EQ(theme->value().toMap().value(QStringLiteral("themeMode")), QStringLiteral("system"));
    auto traffic = bind(QStringLiteral("totalTrafficProvider"));
    // The state changes after the binding is made, so the value read below is the current one and
    // not a copy from binding time.
    notifier(totalTrafficProvider)->setState({1024, 2048.5});
    EXPECT_EQ(traffic->value().toMap().value(QStringLiteral("down")), 2048.5);
    std::unique_ptr<HolderBinding> hotKey(
        registry->bindMember(QStringLiteral("getHotKeyActionProvider"), QStringLiteral("tun")));
    ASSERT_TRUE(hotKey);
    EXPECT_EQ(hotKey->value().toMap().value(QStringLiteral("action")), QStringLiteral("tun"));
}

// Profile ids are exact 64-bit numbers: decimal text or a whole integer, never a QML number.
TEST(FamilyKeys, IdsComeAsTextOrIntegers)
{
    // This id is 2 to the power of 53 plus 1, the first whole number a double cannot hold; passing
    // through one would turn it into its neighbour ending in 2.
    EXPECT_EQ(idKeyFromVariant(QStringLiteral("9007199254740993")), 9007199254740993);
    EXPECT_EQ(idKeyFromVariant(42), 42);
    EXPECT_EQ(idKeyFromVariant(QVariant::fromValue(qint64(-7))), -7);
    // The number is whole, but as a double it could also stand for a rounded neighbour, so it is
    // refused.
    EXPECT_EQ(idKeyFromVariant(9007199254740992.0), std::nullopt);
    // The whole text must be a number; the leading 12 is not taken on its own.
    EXPECT_EQ(idKeyFromVariant(QStringLiteral("12a")), std::nullopt);
    EXPECT_EQ(idKeyFromVariant(QVariant()), std::nullopt);
    EXPECT_EQ(enumKeyFromVariant<Brightness>(QStringLiteral("light")), Brightness::light);
    // Names match by exact case, so a capital letter gives no key.
    EXPECT_EQ(enumKeyFromVariant<Brightness>(QStringLiteral("Light")), std::nullopt);
}

} // namespace
} // namespace quenzit::test
