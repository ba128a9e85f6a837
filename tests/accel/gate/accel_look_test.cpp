/*
 * Pins the fixed data behind the app's look: the navigation entries with the page each one loads,
 * and the palette colours and shadows for both brightness modes. Most checks compare a table of
 * expected values with what the static getters return. The contrast test instead computes a ratio
 * from the colours, so it still holds a new muted colour to the limit when the palette changes.
 */
#include "accel/theme/app_palette.h"
#include "models/navigation/accel_navigation.h"
#include "models/navigation/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenzit {
namespace {

TEST(AccelNavigationTest, ThreeEntriesOnTheirOwnPages)
{
    const std::vector<NavigationItem> items = AccelNavigation::getItems();
    struct Expected {
        PageLabel label;
        const char* icon;
        bool keep;
        const char* source;
    };
    const Expected expected[] {
        {PageLabel::home, "home", false, "qrc:/qt/qml/Quenzit/qml/accel/home_view/AccelHomePage.qml"},
        {PageLabel::plans, "shopping_bag", true, "qrc:/qt/qml/Quenzit/qml/accel/plans_view/PlansPage.qml"},
        {PageLabel::profile, "person", true, "qrc:/qt/qml/Quenzit/qml/accel/profile_view/ProfilePage.qml"},
    };
    // Stops the test on a different count, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(items.size(), std::size(expected));
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].icon, expected[i].icon);
        // Only the home entry is expected not to be kept.
        EXPECT_EQ(items[i].keep, expected[i].keep);
        EXPECT_FALSE(items[i].description);
        EXPECT_FALSE(items[i].path);
        EXPECT_TRUE(items[i].hasMode(NavigationItemMode::mobile));
        EXPECT_TRUE(items[i].hasMode(NavigationItemMode::desktop));
        // Must hold before the next line calls the builder, because calling an empty std::function
        // throws.
        ASSERT_TRUE(items[i].builder);
        EXPECT_EQ(items[i].builder().source, expected[i].source);
    }
    EXPECT_EQ(AccelNavigation::getItems(), items) << "the same entries on every call";
}

TEST(AppPaletteTest, ColoursFollowTheBrightness)
{
    const AppPalette dark = AppPalette::of(Brightness::dark);
    const AppPalette light = AppPalette::of(Brightness::light);
    struct Case {
        const char* name;
        // A pointer to member lets one loop read the same colour from both palettes, so a new
        // colour needs only a new row.
        Argb AppPalette::*member;
        Argb dark;
        Argb light;
    };
    // Each value is alpha, red, green, blue from the high byte down, and all are fully opaque.
    // textPrimary and primaryAction share their values in both modes.
    const Case cases[] {
        {"pageBg", &AppPalette::pageBg, 0xFF0F1115, 0xFFF8F9FA},
        {"surface", &AppPalette::surface, 0xFF181B20, 0xFFFFFFFF},
        {"surfaceLow", &AppPalette::surfaceLow, 0xFF20242B, 0xFFF9FAFB},
        {"textPrimary", &AppPalette::textPrimary, 0xFFE8EAED, 0xFF1A1C1E},
        {"primaryAction", &AppPalette::primaryAction, 0xFFE8EAED, 0xFF1A1C1E},
        {"textSecondary", &AppPalette::textSecondary, 0xFFA8B0BC, 0xFF99A1AF},
        {"textTertiary", &AppPalette::textTertiary, 0xFF747D8C, 0xFFD1D5DC},
        {"featureText", &AppPalette::featureText, 0xFFC2C8D2, 0xFF4A5565},
        {"border", &AppPalette::border, 0xFF303640, 0xFFF3F4F6},
        {"onPrimaryAction", &AppPalette::onPrimaryAction, 0xFF101113, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dark.*c.member, c.dark);
        EXPECT_EQ(light.*c.member, c.light);
    }
}

// The quiet text and outlines people must read (the other way's outlined button, a closed
// ticket's chip) reach 4.5:1 on every ground of the account screens, in both modes.
TEST(AppPaletteTest, MutedTextCanBeReadOnEveryGround)
{
    // Relative luminance as WCAG defines it, from 0 for black to 1 for white. The alpha byte is
    // ignored, so the result is right only for opaque colours.
    const auto luminance = [](Argb color) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            // Undoes the sRGB curve. Channel values up to 10 take the linear part, as 10 / 255 =
            // 0.0392, and 11 and above the power part.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel((color >> 16) & 0xFF) + 0.7152 * channel((color >> 8) & 0xFF)
            + 0.0722 * channel(color & 0xFF);
    };
    const auto contrast = [&](Argb a, Argb b) {
        const double la = luminance(a);
        const double lb = luminance(b);
        // Dividing the lighter by the darker makes the order of the arguments irrelevant. Black on
        // white gives 1.05 / 0.05 = 21, and equal colours give 1. On the white light-mode surface,
        // 4.5 allows the text a luminance of at most 1.05 / 4.5 - 0.05 = 0.183.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    };
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        SCOPED_TRACE(brightness == Brightness::dark ? "dark" : "light");
        const AppPalette palette = AppPalette::of(brightness);
        for (const Argb ground : {palette.pageBg, palette.surface, palette.surfaceLow})
            EXPECT_GE(contrast(palette.mutedText, ground), 4.5) << std::hex << ground;
    }
}

TEST(AppPaletteTest, ShadowsAreCastInTheTextColour)
{
    const AppPalette dark = AppPalette::of(Brightness::dark);
    const AppPalette light = AppPalette::of(Brightness::light);
    // 0.28 * 255 = 71.4 -> 0x47; 0.18 -> 0x2E; 0.1 -> 0x1A; 0.38 -> 0x61; 0.22 -> 0x38; 0.2 -> 0x33.
    EXPECT_EQ(dark.cardShadow[0], (AccelShadow {0x47E8EAED, 10, 0, 1}));
    // The low three bytes are textPrimary of the same mode, here E8EAED, and only the alpha byte
    // differs between shadows.
    EXPECT_EQ(dark.cardShadow[1], (AccelShadow {0x2EE8EAED, 6, 0, 1}));
    EXPECT_EQ(light.cardShadow[0], (AccelShadow {0x1A1A1C1E, 3, 0, 1}));
    EXPECT_EQ(light.cardShadow[1], (AccelShadow {0x1A1A1C1E, 2, 0, 1}));
    EXPECT_EQ(dark.selectedShadow[0], (AccelShadow {0x61E8EAED, 6, 0, 2}));
    EXPECT_EQ(dark.selectedShadow[1], (AccelShadow {0x38E8EAED, 3, 0, 1}));
    EXPECT_EQ(light.selectedShadow[0], (AccelShadow {0x331A1C1E, 6, 0, 2}));
    EXPECT_EQ(light.selectedShadow[1], (AccelShadow {0x1A1A1C1E, 3, 0, 1}));
    // With no argument the alpha equals that of opacity 0.1: 25.5 rounds up to 26, which is 0x1A.
    // The getter takes no brightness, so both modes share this green.
    EXPECT_EQ(AppPalette::greenBg(), 0x1A22C55Eu);
    EXPECT_EQ(AppPalette::greenBg(1), 0xFF22C55Eu);
}

} // namespace
} // namespace quenzit
