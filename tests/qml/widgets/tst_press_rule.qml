import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtTest
import "../press.js" as Press

// The rule a press waits on (platform/driver/press_rule.h, through press.js): what keeps a control
// from taking a press, and that the press comes once nothing does. The app's layers are stood in
// for by items carrying their marker properties, so each state can be held still and looked at.
TestCase {
    id: testCase
    name: "PressRule"
    width: 400
    height: 400
    visible: true
    when: windowShown

    property int presses: 0

    Component {
        id: buttonComponent
        Button { objectName: "target"; width: 80; height: 40; onClicked: testCase.presses += 1 }
    }

    // A layer around the button, drawn over the whole window, with the marker of an app layer.
    Component {
        id: sheetComponent
        Item {
            readonly property bool sheetRoute: true
            property real progress: 1
            property bool closing: false
            anchors.fill: parent
            property alias button: button
            Button { id: button; objectName: "target"; width: 80; height: 40 }
        }
    }
    Component {
        id: dialogComponent
        Item {
            readonly property bool dialogRoute: true
            property real _progress: 1
            property bool closing: false
            anchors.fill: parent
        }
    }
    Component {
        id: navigatorComponent
        Item {
            readonly property bool baseNavigator: true
            property bool busy: false
            anchors.fill: parent
            property alias button: button
            Button { id: button; objectName: "target"; width: 80; height: 40 }
        }
    }
    Component {
        id: containerComponent
        Item {
            readonly property bool openContainerRoute: true
            property string status: "completed"
            width: 10
            height: 10
        }
    }
    Component {
        id: popupComponent
        Popup {
            property alias button: button
            x: 100
            y: 100
            width: 200
            height: 200
            Button { id: button; objectName: "target"; width: 80; height: 40 }
        }
    }
    Component {
        id: rowComponent
        RowLayout {
            property alias button: button
            property alias before: before
            Rectangle { id: before; implicitWidth: 20; implicitHeight: 20 }
            Button { id: button; objectName: "target"; implicitWidth: 80; implicitHeight: 40 }
        }
    }

    // Each case holds one state still and names what the rule must answer: "" or a part of the reason.
    function test_hindrance_data() {
        return [
            { tag: "a shown button", make: () => createTemporaryObject(buttonComponent, testCase), reason: "" },
            { tag: "disabled", make: () => createTemporaryObject(buttonComponent, testCase, { enabled: false }),
              reason: "disabled" },
            { tag: "hidden", make: () => createTemporaryObject(buttonComponent, testCase, { visible: false }),
              reason: "hidden" },
            { tag: "no size", make: () => createTemporaryObject(buttonComponent, testCase, { width: 0 }),
              reason: "no size" },
            { tag: "its sheet slides in", reason: "sliding",
              make: () => createTemporaryObject(sheetComponent, testCase, { progress: 0.5 }).button },
            { tag: "its sheet slides out", reason: "sliding",
              make: () => createTemporaryObject(sheetComponent, testCase, { closing: true }).button },
            { tag: "its sheet stands", reason: "",
              make: () => createTemporaryObject(sheetComponent, testCase).button },
            { tag: "its page stack is between pages", reason: "between two pages",
              make: () => createTemporaryObject(navigatorComponent, testCase, { busy: true }).button },
            { tag: "a page stack elsewhere is between pages", reason: "between two pages",
              make: () => {
                  createTemporaryObject(navigatorComponent, testCase, { busy: true, z: -1 })
                  return createTemporaryObject(buttonComponent, testCase)
              } },
            { tag: "a dialog above it", reason: "under",
              make: () => {
                  const button = createTemporaryObject(buttonComponent, testCase)
                  createTemporaryObject(dialogComponent, testCase)
                  return button
              } },
            { tag: "a dialog below it", reason: "",
              make: () => {
                  createTemporaryObject(dialogComponent, testCase, { z: -1 })
                  return createTemporaryObject(buttonComponent, testCase)
              } },
            { tag: "a dialog hidden above it", reason: "",
              make: () => {
                  const button = createTemporaryObject(buttonComponent, testCase)
                  createTemporaryObject(dialogComponent, testCase, { visible: false })
                  return button
              } },
            { tag: "an open container grows", reason: "growing or shrinking",
              make: () => {
                  createTemporaryObject(containerComponent, testCase, { status: "forward", z: -1 })
                  return createTemporaryObject(buttonComponent, testCase)
              } },
            { tag: "an open container stands", reason: "",
              make: () => {
                  createTemporaryObject(containerComponent, testCase, { z: -1 })
                  return createTemporaryObject(buttonComponent, testCase)
              } },
        ]
    }

    function test_hindrance(data) {
        const button = data.make()
        const reason = Press.hindrance(button)
        if (data.reason === "")
            compare(reason, "")
        else
            verify(reason.indexOf(data.reason) >= 0, reason === "" ? "nothing hinders it" : reason)
    }

    function test_a_modal_popup_covers_what_it_does_not_hold() {
        const button = createTemporaryObject(buttonComponent, testCase)
        const popup = createTemporaryObject(popupComponent, testCase, { modal: true })
        popup.open()
        tryVerify(() => Press.hindrance(popup.button) === "", Press.patience, "what the popup holds takes the press")
        verify(Press.hindrance(button).indexOf("under") >= 0, Press.hindrance(button))
        popup.modal = false
        compare(Press.hindrance(button), "", "a popup that is not modal lets presses past")
    }

    function test_a_popup_takes_presses_once_it_has_opened() {
        const popup = createTemporaryObject(popupComponent, testCase, {
            enter: Qt.createQmlObject("import QtQuick; Transition { NumberAnimation { property: 'opacity'; from: 0; to: 1; duration: 300 } }", testCase) })
        popup.open()
        verify(Press.hindrance(popup.button).indexOf("opening or closing") >= 0, Press.hindrance(popup.button))
        presses = 0
        popup.button.clicked.connect(() => testCase.presses += 1)
        Press.press(testCase, popup.button)
        verify(popup.opened, "pressed only once it had opened")
        compare(presses, 1)
    }

    function test_a_control_waits_for_its_layout() {
        const row = createTemporaryObject(rowComponent, testCase)
        tryVerify(() => Press.hindrance(row.button) === "", Press.patience)
        row.before.implicitWidth = 120
        verify(Press.hindrance(row.button).indexOf("waits to be laid out") >= 0, Press.hindrance(row.button))
        const button = Press.ready(testCase, row.button)
        compare(button.x, 120 + row.spacing, "pressed where the layout put it")
    }

    function test_a_press_comes_once_the_sheet_stands() {
        presses = 0
        const sheet = createTemporaryObject(sheetComponent, testCase, { progress: 0 })
        sheet.button.clicked.connect(() => testCase.presses += 1)
        const slide = Qt.createQmlObject("import QtQuick; NumberAnimation { property: 'progress'; to: 1; duration: 300 }", sheet)
        slide.target = sheet
        slide.start()
        Press.press(testCase, sheet.button)
        compare(sheet.progress, 1, "not before it stood")
        compare(presses, 1)
    }
}
