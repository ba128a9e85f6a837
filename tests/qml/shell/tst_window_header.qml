import QtQuick
import QtQuick.Window
import QtTest
import Quenzit
import "../press.js" as Press

TestCase {
    id: testCase
    name: "WindowHeader"
    when: windowShown

    Component {
        id: frameComponent
        Window {
            width: 640
            height: 400
            visible: true
            property alias frame: frame
            WindowHeaderContainer {
                id: frame
                anchors.fill: parent
                Rectangle {
                    objectName: "page"
                    anchors.fill: parent
                    color: "white"
                }
            }
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function header(window) { return findChild(window.frame, "windowHeader") }

    function test_the_content_sits_below_a_40_pixel_band() {
        const window = createTemporaryObject(frameComponent, testCase)
        const page = findChild(window.frame, "page")
        const band = header(window)
        compare(band.height, 40)
        tryCompare(page, "height", window.height - 40)
        compare(page.mapToItem(window.contentItem, 0, 0).y, 40)
        verify(Qt.colorEqual(band.color, Theme.withAlpha(Theme.secondary, 38)))
    }

    function test_the_pin_flips_always_on_top_and_its_icon_follows() {
        const window = createTemporaryObject(frameComponent, testCase)
        const band = header(window)
        const pin = findChild(band, "headerPin")
        compare(band.pinned, false)
        compare(pin.contentItem.style, Text.Outline)
        Press.press(testCase, pin)
        compare(band.pinned, true)
        verify(window.flags & Qt.WindowStaysOnTopHint)
        compare(pin.contentItem.style, Text.Normal)
        Press.press(testCase, pin)
        compare(band.pinned, false)
        verify(!(window.flags & Qt.WindowStaysOnTopHint))
    }

    function test_the_maximise_button_and_its_icon() {
        const window = createTemporaryObject(frameComponent, testCase)
        const band = header(window)
        const maximize = findChild(band, "headerMaximize")
        compare(maximize.iconName, "crop_square")
        const spy = createTemporaryObject(spyComponent, testCase, { target: band, signalName: "maximizePressed" })
        Press.press(testCase, maximize)
        compare(spy.count, 1)
        // The icon follows the flag the title bar read back.
        band.maximized = true
        compare(maximize.iconName, "filter_none")
        compare(maximize.iconSize, 20)
    }
}
