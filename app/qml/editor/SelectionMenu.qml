import QtQuick
import Quenzit

// The editor's selection menu: text buttons for copy, paste, cut and select all, as the
// selection and the read-only state allow, shown above the point it was opened at. It follows
// every change of the selection: the first one after show() keeps it, an empty selection later
// removes it, and a state with no entries never shows it.
Item {
    id: menu

    property Item editor: null
    // The code view around the editor.
    property Item view: null
    property CodeDocument document: null
    property bool readOnly: false
    readonly property bool shown: _open && entries.length > 0
    readonly property var entries: _open && editor && document
        ? document.selectionMenuEntries(editor.selectionStart, editor.selectionEnd, readOnly) : []

    property bool _open: false
    property bool _firstRender: true

    function show(x, y) {
        hide()
        _open = true
        box.x = Math.max(0, Math.min(x, menu.width - box.width))
        box.y = Math.max(0, y - box.height - 8)
    }
    function hide() {
        _open = false
        _firstRender = true
    }
    function run(entry) {
        // The code view acts on the whole text, beyond the rows its text item holds.
        if (entry === "copy")
            view.copy()
        else if (entry === "paste")
            view.paste()
        else if (entry === "cut")
            view.cut()
        else if (entry === "selectAll")
            view.selectAll()
        hide()
    }

    Connections {
        target: menu.editor
        function onSelectedTextChanged() {
            if (!menu._open)
                return
            if (menu._firstRender) {
                menu._firstRender = false
                return
            }
            if (menu.editor.selectionStart === menu.editor.selectionEnd)
                menu.hide()
        }
    }

    // Taps on the menu stay with the editor.
    RoundedBox {
        id: box
        objectName: "selectionMenu"
        visible: menu.shown
        width: row.implicitWidth + 8
        height: 44
        radius: 8
        color: Theme.surfaceContainerHigh
        Row {
            id: row
            x: 4
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: menu.entries
                CommonTextButton {
                    required property string modelData
                    objectName: "menu_" + modelData
                    text: L10n.tr.text(modelData)
                    onClicked: menu.run(modelData)
                }
            }
        }
    }
}
