import QtQuick
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "ThemeView"
    width: 800
    height: 800
    visible: true
    when: windowShown

    Component { id: viewComponent; ThemeView { anchors.fill: parent } }
    Component { id: fieldComponent; SettingField {} }

    function init() {
        SettingsFixture.reset()
    }

    function makeView() {
        const view = createTemporaryObject(viewComponent, testCase, { registry: SettingsFixture.registry })
        waitForRendering(view)
        return view
    }

    function field(name) {
        return createTemporaryObject(fieldComponent, testCase,
                                     { registry: SettingsFixture.registry, field: "themeSettingProvider." + name })
    }

    function child(view, name) {
        const found = findChild(view, name)
        verify(found, name)
        return found
    }

    function dragSlider(view) {
        const slider = child(view, "textScaleSlider")
        mouseDrag(slider, slider.width * 0.25, slider.height / 2, slider.width * 0.5, 0)
    }

    function test_fresh_settings_show_auto_and_a_dimmed_slider_at_100() {
        const view = makeView()
        compare(view.title, "Theme")
        verify(child(view, "mode_system").isSelected)
        verify(!child(view, "mode_light").isSelected)
        verify(!child(view, "mode_dark").isSelected)
        compare(child(view, "TextScaleSwitch").delegate.value, false)
        compare(child(view, "TextScaleSwitch").title, "Text Scaling")
        compare(child(view, "textScaleSlider").value, 1.0)
        verify(child(view, "sliderMask").disabled)
        verify(!child(view, "sliderBox").active)
        compare(child(view, "scalePercent").text, "100%")
    }

    function test_mode_cards_store_only_a_change() {
        const view = makeView()
        const mode = field("themeMode")
        Press.press(testCase, () => child(view, "mode_system"))
        wait(20)
        compare(SettingsFixture.themeStores(), 0, "the selected mode stores nothing")
        Press.press(testCase, () => child(view, "mode_dark"))
        tryCompare(mode, "value", "dark")
        compare(SettingsFixture.themeStores(), 1)
        verify(child(view, "mode_dark").isSelected)
        verify(!child(view, "mode_system").isSelected)
    }

    function test_switch_keeps_the_scale_and_the_slider_moves_only_while_on() {
        const view = makeView()
        const enable = field("textScale.enable")
        const scale = field("textScale.scale")

        dragSlider(view)
        wait(20)
        compare(scale.value, 1.0, "no drag while off")

        Press.press(testCase, () => child(view, "rowSwitch"))
        tryCompare(enable, "value", true)
        compare(scale.value, 1.0, "switching on keeps 1.0")
        verify(!child(view, "sliderMask").disabled)

        dragSlider(view)
        tryVerify(() => scale.value !== 1.0)
        const moved = scale.value
        verify(moved > 0.8 && moved < 1.4, String(moved))
        compare(child(view, "scalePercent").text, Math.round(moved * 100) + "%")

        Press.press(testCase, () => child(view, "rowSwitch"))
        tryCompare(enable, "value", false)
        compare(scale.value, moved, "switching off keeps the stored scale")
    }

    function test_percentage_and_slider_follow_the_stored_scale() {
        const view = makeView()
        const scale = field("textScale.scale")
        const cases = [
            { scale: 0.8, text: "80%", slider: 0.8 },
            { scale: 1.0, text: "100%", slider: 1.0 },
            { scale: 1.125, text: "113%", slider: 1.125 },
            { scale: 1.4, text: "140%", slider: 1.4 },
            { scale: 1.6, text: "140%", slider: 1.4 },
        ]
        for (const c of cases) {
            scale.write(c.scale)
            tryCompare(child(view, "scalePercent"), "text", c.text, 5000, String(c.scale))
            compare(child(view, "textScaleSlider").value, c.slider, String(c.scale))
        }
    }
}
