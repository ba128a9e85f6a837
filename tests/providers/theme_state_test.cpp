// Brightness, colour schemes, hotkey bindings and the IP-check trigger.
#include "providers_fixture.h"

#include "common/color/color_scheme.h"

#include <array>
#include <set>

namespace quenzit::test {
namespace {

using Role = ColorRole;
using ThemeStateTest = ProvidersTest;

// An absent `primary` is written too, replacing whatever ThemeProps starts with, so the default
// argument means that no colour is chosen.
ThemeProps themeWith(ThemeMode mode, std::optional<std::int64_t> primary = std::nullopt)
{
    ThemeProps theme;
    theme.themeMode = mode;
    theme.primaryColor = primary;
    return theme;
}

TEST_F(ThemeStateTest, OnlyTheSystemModeFollowsThePlatform)
{
    // Gives the brightness expected after the platform reports light and then dark. Equal values
    // mark a mode that ignores the platform.
    struct Case {
        ThemeMode mode;
        Brightness whenLight;
        Brightness whenDark;
    };
    for (const Case& c : {Case {ThemeMode::system, Brightness::light, Brightness::dark},
             Case {ThemeMode::light, Brightness::light, Brightness::light},
             Case {ThemeMode::dark, Brightness::dark, Brightness::dark}}) {
        Config config;
        config.themeProps = themeWith(c.mode);
        start(config);
        Heard<Brightness> heard;
        auto held = container->listen(currentBrightnessProvider, heard.callback());
        notifier(systemBrightnessProvider)->setState(Brightness::light);
        EXPECT_EQ(read(currentBrightnessProvider), c.whenLight) << enumName(c.mode);
        notifier(systemBrightnessProvider)->setState(Brightness::dark);
        EXPECT_EQ(read(currentBrightnessProvider), c.whenDark) << enumName(c.mode);
        // The fixed modes must stay silent. Under the system mode two writes give one call,
        // because setting light first leaves the value as it was and only the step to dark changes
        // it.
        EXPECT_EQ(heard.calls.size(), c.whenLight == c.whenDark ? 0u : 1u) << enumName(c.mode);
    }
}

TEST(SchemeSeed, PrimaryColourThenPaletteThenAccent)
{
    // The palette's tones, the brown primary and the green accent all differ, so picking the wrong
    // source shows in the result.
    const CorePalette palette {{200, 40}, {200, 16}, {260, 24}, {200, 4}, {200, 8}};
    struct Case {
        const char* name;
        std::optional<std::int64_t> primary;
        std::optional<CorePalette> palette;
        Argb accent;
        Argb light;
        Argb dark;
    };
    // Each row takes away the source that won in the row before. Only the palette depends on
    // brightness: tone 40 for light, tone 80 for dark; a primary colour or an accent is passed on
    // unchanged.
    const std::vector<Case> cases {
        {"primary colour", 0xFF795548, palette, 0xFF00FF00, 0xFF795548, 0xFF795548},
        {"palette", std::nullopt, palette, 0xFF00FF00, palette.primary.tone(40), palette.primary.tone(80)},
        {"accent", std::nullopt, std::nullopt, 0xFF00FF00, 0xFF00FF00, 0xFF00FF00},
        {"none reported", std::nullopt, std::nullopt, PlatformColors::kDefaultAccentColor, 0xFF03A9F4,
            0xFF03A9F4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(schemeSeed(c.primary, c.palette, c.accent, Brightness::light), c.light) << c.name;
        EXPECT_EQ(schemeSeed(c.primary, c.palette, c.accent, Brightness::dark), c.dark) << c.name;
    }
}

TEST_F(ThemeStateTest, SchemeHolderSeedsFromThePlatformWhenNoColourIsChosen)
{
    Config config;
    config.themeProps = themeWith(ThemeMode::system);
    // Reports an accent but no palette, which leaves the accent as the only source while the theme
    // has no primary colour.
    start(config, {platformColorsProvider.overrideWithValue({std::nullopt, 0xFF00AA00})});
    const ColorScheme fromAccent = read(genColorSchemeProvider(Brightness::light));
    EXPECT_EQ(fromAccent, generateColorScheme(0xFF00AA00, false, SchemeVariant::content));

    Heard<ColorScheme> heard;
    // The scheme is held once per brightness: this listens to the dark one, apart from the light
    // one read above.
    auto held = container->listen(genColorSchemeProvider(Brightness::dark), heard.callback());
    notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.textScale.enable = !p.textScale.enable; // not part of the scheme
        return p;
    });
    EXPECT_TRUE(heard.calls.empty());
    // Colour and variant change in one update and must give one new scheme, not one for each
    // field.
    notifier(themeSettingProvider)->update([](ThemeProps p) {
        p.primaryColor = 0xFF795548;
        p.schemeVariant = SchemeVariant::tonalSpot;
        return p;
    });
    ASSERT_EQ(heard.calls.size(), 1u);
    EXPECT_EQ(heard.calls[0].second, generateColorScheme(0xFF795548, true, SchemeVariant::tonalSpot));
}

// Reference values of the colour space: CAM16 hue and chroma and L* of the primaries, and the
// tones of pure blue's palette, which lie mostly outside the sRGB gamut.
TEST(Hct, MatchesReferenceColours)
{
    // Tone is L*, from 0 for black to 100 for white; hue is in degrees.
    struct Case {
        Argb argb;
        double hue;
        double chroma;
        double tone;
    };
    // White keeps a small chroma in CAM16, 2.869 and not 0, so its hue is a real value that can be
    // checked too.
    for (const Case& c :
        {Case {0xFFFF0000, 27.408, 113.358, 53.233}, Case {0xFF00FF00, 142.139, 108.410, 87.737},
            Case {0xFF0000FF, 282.788, 87.230, 32.302}, Case {0xFFFFFFFF, 209.492, 2.869, 100.0}}) {
        const Hct hct = Hct::fromArgb(c.argb);
        EXPECT_NEAR(hct.hue(), c.hue, 0.01) << std::hex << c.argb;
        EXPECT_NEAR(hct.chroma(), c.chroma, 0.01) << std::hex << c.argb;
        EXPECT_NEAR(hct.tone(), c.tone, 0.01) << std::hex << c.argb;
    }
    const Hct blue = Hct::fromArgb(0xFF0000FF);
    const TonalPalette palette(blue.hue(), blue.chroma());
    // Compared exactly, so a change in rounding shows. A colour that sRGB cannot hold at the
    // palette's chroma gives up chroma and keeps its tone; at 100 and 0 nothing is left but white
    // and black.
    const std::vector<std::pair<double, Argb>> tones {{100, 0xFFFFFFFF}, {95, 0xFFF1EFFF}, {90, 0xFFE0E0FF},
        {80, 0xFFBEC2FF}, {70, 0xFF9DA3FF}, {60, 0xFF7C84FF}, {50, 0xFF5A64FF}, {40, 0xFF343DFF},
        {30, 0xFF0000EF}, {20, 0xFF0001AC}, {10, 0xFF00006E}, {0, 0xFF000000}};
    for (const auto& [tone, argb] : tones) {
        EXPECT_EQ(palette.tone(tone), argb) << tone;
    }
}

// Mixes full primaries, black, white and grey, which have little or no hue to build on, with
// ordinary colours. The contrast test runs each through every variant in light and dark.
const std::vector<Argb> kSeeds {0xFF03A9F4, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF808000,
    0xFF6B8E23, 0xFF795548, 0xFF000000, 0xFFFFFFFF, 0xFF777777, 0xFFBBC9CC, 0xFF665390, 0xFFE91E63,
    0xFF00BCD4, 0xFF8BC34A};

TEST(ColorScheme, EveryVariantGivesAFullScheme)
{
    for (SchemeVariant variant : enumValues<SchemeVariant>()) {
        for (bool dark : {false, true}) {
            const ColorScheme scheme = generateColorScheme(0xFF03A9F4, dark, variant);
            EXPECT_EQ(scheme.dark, dark);
            // Roles may share a colour, so the test asks for a floor of 15 distinct ones and not
            // one per role; a scheme left mostly unfilled would fall below it.
            std::set<Argb> distinct;
            for (Role role : enumValues<Role>()) {
                EXPECT_EQ(alphaOf(scheme.color(role)), 0xFF) << enumName(variant) << ' ' << enumName(role);
                distinct.insert(scheme.color(role));
            }
            EXPECT_GE(distinct.size(), 15u) << enumName(variant) << (dark ? " dark" : " light");
            // Dark surfaces must lie below tone 10 and light ones above 95, which catches a scheme
            // built for the wrong brightness.
            const double surfaceTone = lstarFromArgb(scheme.color(Role::surface));
            EXPECT_TRUE(dark ? surfaceTone < 10 : surfaceTone > 95) << enumName(variant);
        }
    }
    // The variants are different schemes of the same seed.
    std::set<std::array<Argb, enumCount<Role>()>> schemes;
    // Two variants with the same colours would fall together in the set and make it smaller than
    // the number of variants. A variant added to the enum is covered without a change here.
    for (SchemeVariant variant : enumValues<SchemeVariant>()) {
        schemes.insert(generateColorScheme(0xFF03A9F4, false, variant).colors);
    }
    EXPECT_EQ(schemes.size(), enumCount<SchemeVariant>());
}

TEST(ColorScheme, TextRolesContrastAtLeastFourAndAHalf)
{
    // Pairs each text role with the backgrounds it is drawn on. Where there is a range, both ends
    // are listed: onSurface on surface and on surfaceContainerHighest, the fixed roles on the
    // plain and the dim shade.
    const std::vector<std::pair<Role, Role>> textOn {{Role::onPrimary, Role::primary},
        {Role::onPrimaryContainer, Role::primaryContainer}, {Role::onSecondary, Role::secondary},
        {Role::onSecondaryContainer, Role::secondaryContainer}, {Role::onTertiary, Role::tertiary},
        {Role::onTertiaryContainer, Role::tertiaryContainer}, {Role::onError, Role::error},
        {Role::onErrorContainer, Role::errorContainer}, {Role::onSurface, Role::surface},
        {Role::onSurface, Role::surfaceContainerHighest}, {Role::onSurfaceVariant, Role::surface},
        {Role::onSurfaceVariant, Role::surfaceContainerHighest},
        {Role::onInverseSurface, Role::inverseSurface}, {Role::inversePrimary, Role::inverseSurface},
        {Role::onPrimaryFixed, Role::primaryFixed}, {Role::onPrimaryFixed, Role::primaryFixedDim},
        {Role::onPrimaryFixedVariant, Role::primaryFixed},
        {Role::onPrimaryFixedVariant, Role::primaryFixedDim}, {Role::onSecondaryFixed, Role::secondaryFixed},
        {Role::onSecondaryFixed, Role::secondaryFixedDim},
        {Role::onSecondaryFixedVariant, Role::secondaryFixed},
        {Role::onSecondaryFixedVariant, Role::secondaryFixedDim},
        {Role::onTertiaryFixed, Role::tertiaryFixed}, {Role::onTertiaryFixed, Role::tertiaryFixedDim},
        {Role::onTertiaryFixedVariant, Role::tertiaryFixed},
        {Role::onTertiaryFixedVariant, Role::tertiaryFixedDim}};
    for (Argb seed : kSeeds) {
        for (SchemeVariant variant : enumValues<SchemeVariant>()) {
            for (bool dark : {false, true}) {
                const ColorScheme scheme = generateColorScheme(seed, dark, variant);
                for (const auto& [text, background] : textOn) {
                    // 4.5 is the WCAG AA minimum for normal text, on a scale from 1 to 21. A
                    // failure does not end the loops, so one run names every seed, variant and
                    // pair that falls short.
                    EXPECT_GE(contrastRatio(scheme.color(text), scheme.color(background)), 4.5)
                        << std::hex << seed << ' ' << enumName(variant) << (dark ? " dark " : " light ")
                        << enumName(text) << " on " << enumName(background);
                }
            }
        }
    }
}

TEST(ColorScheme, PureBlackDarkensOnlyWhenAsked)
{
    const ColorScheme dark = generateColorScheme(0xFF03A9F4, true, SchemeVariant::tonalSpot);
    // With the flag off the scheme comes back equal. With it on, surface becomes full black, the
    // container only has to get darker than before, and the accent colours stay.
    EXPECT_EQ(toPureBlack(dark, false), dark);
    const ColorScheme black = toPureBlack(dark, true);
    EXPECT_EQ(black.color(Role::surface), 0xFF000000u);
    EXPECT_LT(lstarFromArgb(black.color(Role::surfaceContainer)),
        lstarFromArgb(dark.color(Role::surfaceContainer)));
    EXPECT_EQ(black.color(Role::primary), dark.color(Role::primary));
}

TEST_F(ThemeStateTest, AnUnboundHotKeyActionHasNoKeyAndNoModifiers)
{
    Config config;
    // Only `mode` is bound. Asking for `tun` must still give an entry that carries the action
    // asked for, with an empty key and no modifiers, and not fail.
    config.hotKeyActions = {HotKeyAction {HotAction::mode, 30, {KeyboardModifier::control}}};
    start(config);
    EXPECT_EQ(read(getHotKeyActionProvider(HotAction::mode)), config.hotKeyActions[0]);
    const HotKeyAction unbound = read(getHotKeyActionProvider(HotAction::tun));
    EXPECT_EQ(unbound.action, HotAction::tun);
    EXPECT_EQ(unbound.key, std::nullopt);
    EXPECT_TRUE(unbound.modifiers.empty());
}

TEST_F(ThemeStateTest, EveryIpCheckCountIsANewTrigger)
{
    start();
    Heard<VM3<bool, int, bool>> heard;
    auto held = container->listen(checkIpProvider, heard.callback());
    // Two writes give two calls, and the second carries the result of both: the count, now 1, and
    // the finished start.
    notifier(checkIpNumProvider)->add();
    notifier(initProvider)->setState(true);
    ASSERT_EQ(heard.calls.size(), 2u);
    EXPECT_EQ(heard.calls[1].second, (VM3<bool, int, bool> {true, 1, true}));
    notifier(viewSizeProvider)->setState({1000, 700}); // the content width changes, the card does not
    EXPECT_EQ(heard.calls.size(), 2u);
}

TEST_F(ThemeStateTest, ContentWidthLeavesRoomForTheSideBar)
{
    start();
    notifier(viewSizeProvider)->setState({1000, 700});
    // A side bar wider than the window shows that the width is a plain difference, not held at
    // zero: 1000 - 1200 = -200. The dashboard must pass on the same negative value.
    notifier(sideWidthProvider)->setState(1200);
    EXPECT_EQ(read(contentWidthProvider), -200);
    EXPECT_EQ(read(dashboardStateProvider).contentWidth, -200);
    EXPECT_EQ(read(overlayTopOffsetProvider), 96);
}

} // namespace
} // namespace quenzit::test
