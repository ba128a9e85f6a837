import QtQuick
import QtTest
import QuenzitProvidersFixture

TestCase {
    id: testCase
    name: "ScreenHolders"

    Component {
        id: swatchComponent
        Rectangle {
            property QtObject scheme
            color: scheme ? scheme.value.primary : "transparent"
            border.color: scheme ? scheme.value.outline : "transparent"
        }
    }

    function test_a_theme_reads_scheme_roles_by_name() {
        const light = ProvidersFixture.bindMember("genColorSchemeProvider", "light")
        const dark = ProvidersFixture.bindMember("genColorSchemeProvider", "dark")
        verify(light && dark)
        const swatch = createTemporaryObject(swatchComponent, testCase, { scheme: light })
        compare(String(swatch.color), light.value.primary.replace(/^#FF/, "#").toLowerCase())
        verify(Qt.colorEqual(swatch.color, light.value.primary))
        verify(!Qt.colorEqual(light.value.surface, dark.value.surface))
        compare(dark.value.dark, true)
        light.release()
        dark.release()
    }

    function test_the_page_shown_is_written_by_screens() {
        const page = ProvidersFixture.bind("currentPageLabelProvider")
        const navigation = ProvidersFixture.bind("navigationStateProvider")
        verify(page.write("profile"))
        compare(navigation.value.pageLabel, "profile")
        compare(navigation.value.currentIndex, 2)
        compare(navigation.value.navigationItems[2].icon, "person")
        verify(page.write("dashboard"))
        compare(navigation.value.currentIndex, 0)
        navigation.release()
        page.release()
    }
}
