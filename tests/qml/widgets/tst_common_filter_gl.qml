import QtQuick
import QtTest
import Quenzit

// The backdrop blur and the popup menu's rounded clip, as drawn: both are shaders, which only a
// renderer that runs shader effects (an X server) shows.
TestCase {
    id: testCase
    name: "CommonFilterRendered"
    width: 300
    height: 300
    when: windowShown
    visible: true

    // A black scene with a white block, and the blur over it, side by side in the window.
    Component {
        id: blurComponent
        Item {
            property alias scene: scene
            property alias filter: filter
            property alias block: block
            width: 200
            height: 100
            Rectangle {
                id: scene
                anchors.fill: parent
                color: "#000000"
                Rectangle { id: block; color: "#ffffff" }
            }
            CommonFilter {
                id: filter
                anchors.fill: parent
                source: scene
            }
        }
    }

    // The expected value of a Gaussian of deviation 5 over 12 pixels either side, with the pixels
    // beyond the edges taken from the edge: the share of the kernel that falls on white.
    function expectedWhite(position, size, isWhite) {
        let total = 0
        let white = 0
        for (let d = -12; d <= 12; ++d) {
            const weight = Math.exp(-d * d / 50)
            total += weight
            if (isWhite(Math.min(Math.max(position + d, 0), size - 1)))
                white += weight
        }
        return 255 * white / total
    }

    function red(image, x, y) { return Math.round(image.pixel(x, y).r * 255) }

    function test_gaussian_of_deviation_5_with_clamped_edges_data() {
        return [
            // A white right half: the edge at 100 spreads over 12 pixels each way; the right edge
            // stays white, as a transparent border would darken it.
            { tag: "across, inner edge", block: Qt.rect(100, 0, 100, 100), across: true,
              probes: [85, 88, 90, 95, 98, 100, 102, 105, 110, 113, 199], white: x => x >= 100 },
            // A white band along the left edge: the clamped edge keeps it bright.
            { tag: "across, at the edge", block: Qt.rect(0, 0, 6, 100), across: true,
              probes: [0, 2, 5, 8, 12, 18], white: x => x < 6 },
            // A white lower half: the second pass blurs down the same way.
            { tag: "down", block: Qt.rect(0, 50, 200, 50), across: false,
              probes: [0, 38, 40, 45, 50, 55, 60, 63, 99], white: y => y >= 50 },
        ]
    }

    function test_gaussian_of_deviation_5_with_clamped_edges(data) {
        const view = createTemporaryObject(blurComponent, testCase)
        view.block.x = data.block.x
        view.block.y = data.block.y
        view.block.width = data.block.width
        view.block.height = data.block.height
        waitForRendering(view.filter)
        const image = grabImage(view.filter)
        for (const at of data.probes) {
            const x = data.across ? at : 100
            const y = data.across ? 50 : at
            const expected = expectedWhite(at, data.across ? 200 : 100, data.white)
            const shown = red(image, x, y)
            verify(Math.abs(shown - expected) <= 2,
                "at " + at + ": " + shown + ", expected " + expected.toFixed(1))
        }
    }

    Component {
        id: menuComponent
        Rectangle {
            property alias menu: menu
            width: 240
            height: 120
            color: "#0000ff"
            CommonPopupMenu {
                id: menu
                x: 20
                y: 20
                width: 200
                height: 80
                // Content that fills the card to its square corners, as an entry's background does.
                Rectangle { anchors.fill: parent; color: "#ff0000" }
            }
        }
    }

    function test_popup_menu_content_follows_the_rounded_corners() {
        const view = createTemporaryObject(menuComponent, testCase)
        waitForRendering(view)
        const image = grabImage(view)
        const corners = [[21, 21], [218, 21], [21, 98], [218, 98]]
        for (const corner of corners) {
            const color = image.pixel(corner[0], corner[1])
            compare([Math.round(color.r * 255), Math.round(color.b * 255)], [0, 255],
                "the backdrop shows at " + corner)
        }
        const middle = image.pixel(120, 60)
        compare([Math.round(middle.r * 255), Math.round(middle.b * 255)], [255, 0], "the content inside")
        // Just inside the rounded edge (radius 14) the content shows again.
        const nearEdge = image.pixel(20 + 14, 21)
        verify(nearEdge.r > 0.9, "the content along the straight top edge: " + nearEdge)
    }

    // A bottom sheet whose floating header lies over rows of sharp black and white stripes,
    // scrolled beneath it.
    Component {
        id: floatingHeaderComponent
        Rectangle {
            property alias sheet: sheet
            property alias rows: rows
            width: 300
            height: 400
            color: "#808080"
            SheetProvider {
                anchors.fill: parent
                sheetType: "bottomSheet"
                AdaptiveSheetScaffold {
                    id: sheet
                    anchors.fill: parent
                    title: "Title"
                    floatingHeader: true
                    ListView {
                        id: rows
                        anchors.fill: parent
                        model: 80
                        delegate: Rectangle {
                            required property int index
                            width: rows.width
                            height: 4
                            color: index % 2 ? "#ffffff" : "#000000"
                        }
                    }
                }
            }
        }
    }

    // Once scrolled, the rows show through the header's translucent fill only blurred: across
    // its band (clear of the title, its buttons and the handle) no two neighbouring lines differ
    // as the stripes do; unscrolled, the fill is opaque.
    function test_floating_header_blurs_the_rows_beneath_it() {
        const view = createTemporaryObject(floatingHeaderComponent, testCase)
        const spread = image => {
            let least = 1
            let most = 0
            // Between the close button and the title, below the handle.
            for (let y = 14; y < 54; ++y) {
                const red = image.pixel(90, y).r
                least = Math.min(least, red)
                most = Math.max(most, red)
            }
            return most - least
        }
        waitForRendering(view)
        verify(!view.sheet.scrolled)
        verify(spread(grabImage(view)) < 0.02, "unscrolled, the opaque fill hides the rows")
        view.rows.contentY = 41
        tryCompare(view.sheet, "scrolled", true)
        waitForRendering(view)
        const image = grabImage(view)
        // Stripes drawn sharp would swing from black to white (under the 60 % fill, by 0.4).
        verify(spread(image) < 0.1, "the rows under the header are not blurred: spread " + spread(image))
        // Below the header they stay sharp.
        const below = [image.pixel(90, 120).r, image.pixel(90, 124).r]
        verify(Math.abs(below[0] - below[1]) > 0.9, "the rows below the header: " + below)
    }
}
