import QtQuick
import QtTest
import Quenzit

// A text field's floating label rides on the outline, half of it above the field's top edge. In
// every dialog that has such a field it must be drawn whole: inside each clipping item around it
// (the dialog's scrolling content) and inside the window, at the smallest, the normal and the
// largest text scale, in the light and the dark theme.
TestCase {
    id: testCase
    name: "FloatingLabels"
    width: 800
    height: 600
    when: windowShown
    visible: true

    Component { id: hostComponent; DialogHost { anchors.fill: parent } }
    Component { id: addDialog; AddDialog {} }
    Component { id: inputDialog; InputDialog {} }
    Component { id: importDialog; ImportUrlDialog {} }

    property real _scale: 1
    property bool _dark: false
    function init() {
        _scale = ThemeSource.textScaleFactor
        _dark = ThemeSource.dark
    }
    function cleanup() {
        ThemeSource.textScaleFactor = _scale
        ThemeSource.dark = _dark
    }

    // The floating labels drawn inside `item`.
    function shownLabels(item, found) {
        found = found || []
        if (!item || !item.visible || item.opacity <= 0)
            return found
        if (item.objectName === "floatingLabel" && item.width > 0 && item.height > 0)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            shownLabels(item.children[i], found)
        return found
    }

    // Every edge of the label lies within every clip around it and within the window.
    function verifyWhole(label, what) {
        const rect = label.mapToItem(null, 0, 0, label.width, label.height)
        const inside = (box, by) => {
            const slack = 0.5
            verify(rect.y >= box.y - slack, what + ": the label's top " + rect.y + " lies above " + by
                + " (" + box.y + "); " + (box.y - rect.y) + " of its " + rect.height + " are cut")
            verify(rect.y + rect.height <= box.y + box.height + slack, what + ": the label's foot lies below " + by)
            verify(rect.x >= box.x - slack, what + ": the label's left lies outside " + by)
            verify(rect.x + rect.width <= box.x + box.width + slack, what + ": the label's right lies outside " + by)
        }
        for (let item = label.parent; item; item = item.parent) {
            if (item.clip)
                inside(item.mapToItem(null, 0, 0, item.width, item.height), "the clip of " + item)
        }
        inside(Qt.rect(0, 0, testCase.width, testCase.height), "the window")
    }

    function test_labels_are_drawn_whole_data() {
        const dialogs = [
            // A list input page's Add and Edit (the DNS Fakeip filter and every other list).
            { name: "list add", component: addDialog, props: {
                title: "Add", valueField: { label: "Value", value: "" } }, labels: 1 },
            { name: "list edit", component: addDialog, props: {
                title: "Edit", valueField: { label: "Value", value: "198.18.0.1/16" } }, labels: 1 },
            // A map input page's Add: the key field floats its label at the top of the content.
            { name: "map add", component: addDialog, props: {
                title: "Add", keyField: { label: "Key", value: "example.org" },
                valueField: { label: "Value", value: "1.1.1.1" } }, labels: 2 },
            { name: "input row", component: inputDialog, props: {
                title: "Test URL", labelText: "Test URL", value: "https://example.org" }, labels: 1 },
            { name: "import URL", component: importDialog, props: {}, labels: 1 },
        ]
        const rows = []
        for (const scale of [0.8, 1, 1.4]) {
            for (const dark of [false, true]) {
                for (const dialog of dialogs)
                    rows.push(Object.assign({ tag: dialog.name + " at " + Math.round(scale * 100) + " %"
                        + (dark ? ", dark" : ""), scale: scale, dark: dark }, dialog))
            }
        }
        return rows
    }

    function test_labels_are_drawn_whole(data) {
        ThemeSource.textScaleFactor = data.scale
        ThemeSource.dark = data.dark
        const host = createTemporaryObject(hostComponent, testCase)
        host.showCommonDialog(data.component, data.props)
        tryVerify(() => host.topDialog !== null && host.topDialog.opacity !== 0)
        const dialog = host.topDialog
        // The field opened focused floats its label; a field with text floats it too.
        tryVerify(() => shownLabels(dialog).length === data.labels,
            5000, "floating labels shown: " + shownLabels(dialog).length)
        for (const label of shownLabels(dialog))
            verifyWhole(label, data.tag)
    }

    // Room for the label is kept whether or not it floats: focusing a field moves nothing.
    function test_focusing_a_field_moves_nothing() {
        const host = createTemporaryObject(hostComponent, testCase)
        host.showCommonDialog(addDialog, { title: "Add", keyField: { label: "Key", value: "" },
            valueField: { label: "Value", value: "" } })
        tryVerify(() => host.topDialog !== null && host.topDialog.opacity !== 0)
        const value = findChild(host.topDialog, "valueField")
        const key = findChild(host.topDialog, "keyField")
        tryVerify(() => key.activeFocus)
        const height = value.height
        const y = value.mapToItem(null, 0, 0).y
        verify(shownLabels(value).length === 0, "an empty field out of focus keeps its label inside")
        value.forceActiveFocus()
        tryVerify(() => shownLabels(value).length === 1)
        compare(value.height, height)
        compare(value.mapToItem(null, 0, 0).y, y)
        verifyWhole(shownLabels(value)[0], "the value field focused")
    }
}
