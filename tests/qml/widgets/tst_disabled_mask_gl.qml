import QtQuick
import QtTest
import Quenzit

// Needs a renderer that runs shader effects (an X server), unlike the offscreen platform.
TestCase {
    id: testCase
    name: "DisabledMaskRendered"
    width: 200
    height: 200
    when: windowShown
    visible: true

    Component {
        id: maskComponent
        DisabledMask {
            Row {
                Rectangle { width: 40; height: 40; color: "#ff0000" }
                Rectangle { width: 40; height: 40; color: "#00ff00" }
                Rectangle { width: 40; height: 40; color: "#ffffff" }
            }
        }
    }

    function channels(image, x, y) {
        const color = image.pixel(x, y)
        return [Math.round(color.r * 255), Math.round(color.g * 255), Math.round(color.b * 255)]
    }

    function test_grey_of_the_luminance_lifted_by_30() {
        const mask = createTemporaryObject(maskComponent, testCase)
        waitForRendering(mask)
        compare(channels(grabImage(mask), 20, 20), [255, 0, 0], "unchanged while enabled")

        mask.disabled = true
        waitForRendering(mask)
        const image = grabImage(mask)
        const rows = [
            { x: 20, grey: 84, name: "red" },     // 0.2126 * 255 + 30
            { x: 60, grey: 212, name: "green" },  // 0.7152 * 255 + 30
            { x: 100, grey: 255, name: "white" }, // clamped
        ]
        for (const row of rows) {
            const rgb = channels(image, row.x, 20)
            for (const channel of rgb)
                verify(Math.abs(channel - row.grey) <= 1, row.name + ": " + rgb)
        }
    }
}
