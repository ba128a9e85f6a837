import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtTest
import Quenzit

TestCase {
    id: testCase
    name: "Theme"
    width: 200
    height: 200
    when: windowShown
    visible: true

    function cleanup() {
        ThemeSource.dark = false
        ThemeSource.textScaleFactor = 1
    }

    function test_roles_follow_the_brightness() {
        for (const dark of [false, true]) {
            ThemeSource.dark = dark
            for (const name of ["primary", "onPrimary", "surface", "onSurface", "onSurfaceVariant", "outline"])
                compare(Theme[name], ThemeSource.roles[name], name + (dark ? " dark" : " light"))
        }
        ThemeSource.dark = false
        const light = String(Theme.surface)
        ThemeSource.dark = true
        verify(!Qt.colorEqual(Theme.surface, light))
        verify(Theme.surface.hslLightness < Theme.onSurface.hslLightness, "light text on a dark surface")
    }

    function test_text_scale_and_styles() {
        compare(Theme.bodyMedium.pixelSize, 14)
        ThemeSource.textScaleFactor = 1.2
        compare(Theme.bodyMedium.pixelSize, 17, "14 at 1.2, to the nearest pixel")
        compare(Theme.ap(10), 11)
        compare(Theme.mAp(10), 10, "mAp never grows")
        ThemeSource.textScaleFactor = 0.8
        compare(Theme.mAp(10), 9)
        ThemeSource.textScaleFactor = 9
        compare(ThemeSource.textScaleFactor, 1.4, "kept within the supported range")

        ThemeSource.textScaleFactor = 1
        compare(Theme.adjustSize(Theme.labelMedium, 2).pixelSize, 14)
        compare(Theme.adjustSize(Theme.labelMedium, 2).weight, Theme.labelMedium.weight)
        compare(Theme.toBold(Theme.bodySmall).weight, Font.Bold)
        compare(Theme.toJetBrainsMono(Theme.bodySmall).family, "JetBrainsMono")
        compare(Math.round(Theme.toLight(Theme.onSurface).a * 255), 204)
        compare(Math.round(Theme.opacity15(Theme.primary).a * 255), 38)
    }

    // Every text follows the one scale: the type scale's styles and the sizes screens give
    // themselves alike, and sizes derived from a style by an amount or a size of their own.
    function test_every_text_size_follows_the_text_scale() {
        const cases = [
            { scale: 1, size: 13, drawn: 13, adjusted: 14, sized: 15 },
            { scale: 1.4, size: 13, drawn: 18, adjusted: 20, sized: 21 },
            { scale: 0.8, size: 13, drawn: 10, adjusted: 12, sized: 12 }
        ]
        for (const c of cases) {
            ThemeSource.textScaleFactor = c.scale
            compare(Theme.textSize(c.size), c.drawn, "a size of its own at " + c.scale)
            compare(Theme.bodyMedium.pixelSize, Theme.textSize(14), "a style at " + c.scale)
            // labelMedium is 12 at the design size: 2 more is 14 there.
            compare(Theme.adjustSize(Theme.labelMedium, 2).pixelSize, c.adjusted, "adjusted at " + c.scale)
            compare(Theme.withSize(Theme.bodyMedium, 15).pixelSize, c.sized, "resized at " + c.scale)
            compare(Theme.withSize(Theme.bodyMedium, 15).weight, Theme.bodyMedium.weight)
        }
    }

    // The dark theme's scrims dim more: the light ones hardly show on a page that is nearly black.
    function test_scrims_are_black_and_stronger_on_the_dark_theme() {
        ThemeSource.dark = false
        const light = [Theme.dialogScrim.a, Theme.sheetScrim.a]
        compare(Math.round(light[0] * 100), 38)
        ThemeSource.dark = true
        for (const scrim of [Theme.dialogScrim, Theme.sheetScrim])
            compare([scrim.r, scrim.g, scrim.b], [0, 0, 0])
        verify(Theme.dialogScrim.a > light[0] + 0.2, "the dialogs' scrim")
        verify(Theme.sheetScrim.a > light[1] + 0.2, "the sheets' scrim")
    }

    Component {
        id: ticketChip
        AccelTicketChip { text: "已回复" }
    }

    // A badge of Chinese text draws every glyph from the one family that has them all, not some
    // from whatever family the system's fallback picks per glyph.
    function test_a_ticket_badge_draws_from_one_family_with_every_glyph() {
        const chip = createTemporaryObject(ticketChip, testCase)
        const label = chip.children[0]
        compare(label.font.family, Theme.hanFamily)
        compare(label.fontInfo.family, "Noto Sans CJK SC", "the name stands for the installed family")
        verify(label.fontInfo.bold)
        verify(chip.width >= label.contentWidth + 16, "the badge holds its whole text")
    }

    WindowThemePalette {
        id: windowPalette
    }
    Component {
        id: toolkitFileDialog
        FileDialog {
            options: FileDialog.DontUseNativeDialog
            fileMode: FileDialog.SaveFile
        }
    }

    // What the toolkit draws by itself, its own file dialog among it, takes the theme's colours.
    function test_the_window_palette_and_the_toolkit_file_dialog_follow_the_theme() {
        const window = testCase.Window.window
        windowPalette.window = window
        for (const dark of [false, true]) {
            ThemeSource.dark = dark
            verify(Qt.colorEqual(window.palette.window, Theme.surfaceContainerHigh), "window " + dark)
            verify(Qt.colorEqual(window.palette.base, Theme.surfaceContainerLow), "base " + dark)
            verify(Qt.colorEqual(window.palette.text, Theme.onSurface), "text " + dark)
            verify(Qt.colorEqual(window.palette.highlight, Theme.primary), "highlight " + dark)
        }
        verify(window.palette.window.hslLightness < 0.3, "dark")

        const dialog = createTemporaryObject(toolkitFileDialog, testCase, { parentWindow: window })
        verify(dialog, "made")
        dialog.open()
        const overlay = testCase.Overlay.overlay
        verify(overlay, "the window has a popup layer")
        let shown = null
        tryVerify(() => {
            for (let i = 0; i < overlay.children.length; ++i) {
                const child = overlay.children[i]
                if (child.visible && child.palette && child.width > 0)
                    shown = child
            }
            return shown !== null
        }, 5000, "the toolkit's file dialog shows in the window")
        verify(Qt.colorEqual(shown.palette.window, Theme.surfaceContainerHigh), "its ground is the theme's")
        verify(shown.palette.window.hslLightness < 0.3, "dark on the dark theme")
        dialog.close()
    }

    Component {
        id: boxComponent
        RoundedBox {
            width: 100
            height: 100
            color: "red"
            radius: 40
            topLeftRadius: 0
        }
    }

    function test_rounded_box_has_its_own_corner_radii() {
        const box = createTemporaryObject(boxComponent, testCase)
        compare(box.topRightRadius, 40)
        compare(box.topLeftRadius, 0)
        waitForRendering(box)
        const image = grabImage(box)
        compare(image.pixel(1, 1), Qt.color("red"), "the square corner is filled")
        // What shows there is the window behind, not the box.
        verify(image.pixel(98, 1).g > 0.5, "a round corner leaves its edge empty")
        verify(image.pixel(98, 98).g > 0.5)
        compare(image.pixel(50, 50), Qt.color("red"))
        box.topRightRadius = undefined   // back to following `radius`
        box.radius = 0
        compare(box.topRightRadius, 0)
    }

    Component {
        id: squareComponent
        RoundedBox {
            width: 100
            height: 60
            color: "red"
            borderColor: "blue"
            borderWidth: 4
        }
    }

    // A square box is drawn as rectangles, a rounded one painted: the box changes between them.
    function test_square_box_draws_its_border_inside_and_turns_round_and_back() {
        const box = createTemporaryObject(squareComponent, testCase)
        waitForRendering(box)
        let image = grabImage(box)
        compare(image.pixel(0, 30), Qt.color("blue"), "the border lies inside the box")
        compare(image.pixel(3, 30), Qt.color("blue"))
        compare(image.pixel(4, 30), Qt.color("red"))
        compare(image.pixel(50, 0), Qt.color("blue"))
        compare(image.pixel(50, 59), Qt.color("blue"))
        compare(image.pixel(50, 55), Qt.color("red"))
        compare(image.pixel(99, 30), Qt.color("blue"))

        box.radius = 30
        waitForRendering(box)
        image = grabImage(box)
        verify(image.pixel(1, 1).g > 0.5, "a round corner leaves its edge empty")
        compare(image.pixel(50, 30), Qt.color("red"))

        box.radius = 0
        box.borderWidth = 0
        waitForRendering(box)
        image = grabImage(box)
        compare(image.pixel(0, 0), Qt.color("red"), "square again, now without a border")
        compare(image.pixel(99, 59), Qt.color("red"))
        compare(image.pixel(50, 30), Qt.color("red"))
    }
}
