import QtQuick
import QtQuick.Controls
import Quenzit

// The code view: line numbers and a 20-wide fold-marker column at the left, the text in a
// flickable with the app's scroll bars and 16 free at the right, coloured by the highlighter in
// its light palette, or its dark one on the dark theme. Lines do not wrap.
//
// The text item holds only a window of rows around what shows (the document cuts it again as the
// view scrolls), placed at its rows' height in a flickable as tall as every row. The cursor and
// selection are kept as positions of the whole text across each cut; while they lie outside the
// window they are "parked": copy, cut, typing over and deleting a parked selection act on the
// whole text, and any other key first brings the cursor back into the window.
Rectangle {
    id: root

    property bool readOnly: false
    property string language: "yaml"
    property real fontPixelSize: Theme.bodyLarge.pixelSize
    // Space the find panel takes above the text.
    property real topInset: 0
    readonly property alias editor: editor
    readonly property alias flickable: flickable
    readonly property alias document: codeDocument
    readonly property alias text: codeDocument.text
    readonly property alias gutter: gutter
    // Every row is as high as the text item's rows (one monospaced font, no wrapping).
    // Measured on a text item of its own, so cutting the window never moves it.
    readonly property real lineHeight: Math.max(1, lineProbe.contentHeight / lineProbe.lineCount)
    // Rows the view shows at once, and the rows the text item holds: a few screens around them.
    readonly property int visibleRows: Math.max(1, Math.ceil(flickable.height / Math.max(1, monoMetrics.height)))
    property int windowScreens: 5
    // Whether a selection or cursor stands outside the text item (see above); selectAll() keeps
    // the whole text selected whatever the window.
    readonly property bool parked: _parked
    readonly property bool allSelected: _allSelected

    signal contextMenuRequested(real x, real y)

    color: highlighter.backgroundColor

    CodeDocument {
        id: codeDocument
        document: editor.textDocument
        language: root.language
        windowRows: Math.max(120, root.visibleRows * root.windowScreens)
        onWindowAboutToChange: root._saveSelection()
        onWindowChanged: root._restoreSelection()
    }
    CodeHighlighter {
        id: highlighter
        dark: Theme.dark
        document: editor.textDocument
        language: root.language
        firstBlockState: codeDocument.windowStartState
    }

    property bool _restoring: false
    property bool _parked: false
    property bool _allSelected: false
    // The selection as positions of the whole text.
    property var _selection: ({ anchor: 0, cursor: 0 })

    // A new text with nothing to undo.
    function setText(text) {
        _parked = false
        _allSelected = false
        _selection = { anchor: 0, cursor: 0 }
        codeDocument.setText(text)
        flickable.contentY = 0
    }

    function _saveSelection() {
        if (!_parked) {
            const anchor = editor.cursorPosition === editor.selectionStart ? editor.selectionEnd : editor.selectionStart
            _selection = { anchor: codeDocument.textPosition(anchor), cursor: codeDocument.textPosition(editor.cursorPosition) }
        }
        _restoring = true
    }
    function _restoreSelection() {
        _restoring = true
        const anchor = codeDocument.shownPosition(_selection.anchor)
        const cursor = codeDocument.shownPosition(_selection.cursor)
        if (_allSelected) {
            editor.selectAll()
        } else if (anchor >= 0 && cursor >= 0) {
            editor.cursorPosition = anchor
            editor.moveCursorSelection(cursor, TextEdit.SelectCharacters)
            _parked = false
        } else {
            editor.cursorPosition = 0
            _parked = true
        }
        _restoring = false
    }
    // Selects from `anchor` to `cursor` (positions of the whole text), showing the cursor.
    function setSelection(anchor, cursor) {
        codeDocument.reveal(cursor)
        _allSelected = false
        _parked = true
        _selection = { anchor: anchor, cursor: cursor }
        _restoreSelection()
        if (!_parked)
            reveal(editor.cursorPosition)
    }
    function selectAll() {
        _selection = { anchor: 0, cursor: codeDocument.length }
        _parked = true
        _allSelected = true
        _restoring = true
        editor.selectAll()
        _restoring = false
    }
    // The selection's bounds in the whole text.
    function selectionRange() {
        if (_parked)
            return [Math.min(_selection.anchor, _selection.cursor), Math.max(_selection.anchor, _selection.cursor)]
        return [codeDocument.textPosition(editor.selectionStart), codeDocument.textPosition(editor.selectionEnd)]
    }
    function copy() {
        if (!_parked) {
            // The text item then copies the folded lines too.
            codeDocument.unfoldWithin(editor.selectionStart, editor.selectionEnd)
            editor.copy()
            return
        }
        const range = selectionRange()
        if (range[0] < range[1])
            Clipboard.setText(codeDocument.textBetween(range[0], range[1]))
    }
    function cut() {
        if (readOnly)
            return
        if (!_parked) {
            codeDocument.unfoldWithin(editor.selectionStart, editor.selectionEnd)
            editor.cut()
            return
        }
        copy()
        _replaceSelection("")
    }
    function paste() {
        if (readOnly)
            return
        if (!_parked)
            editor.paste()
        else
            _replaceSelection(Clipboard.text())
    }
    function _replaceSelection(text) {
        const range = selectionRange()
        const at = codeDocument.replaceText(range[0], range[1], text)
        _parked = false
        _allSelected = false
        if (at >= 0)
            editor.cursorPosition = at
        reveal(editor.cursorPosition)
    }
    // Keys while the selection is parked: edits of a selection act on the whole text; any other
    // key brings the cursor back first and then does what it does.
    function _keyWhileParked(event) {
        const range = selectionRange()
        const editing = !readOnly && range[0] < range[1]
        const typed = event.key === Qt.Key_Return || event.key === Qt.Key_Enter ? "\n"
            : (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) === 0
              && event.text.length > 0 && event.text >= " " && event.text !== "\u007f" ? event.text : ""
        if (editing && (event.key === Qt.Key_Backspace || event.key === Qt.Key_Delete)) {
            _replaceSelection("")
            event.accepted = true
        } else if (editing && event.matches(StandardKey.Paste)) {
            _replaceSelection(Clipboard.text())
            event.accepted = true
        } else if (editing && typed.length > 0) {
            _replaceSelection(typed)
            event.accepted = true
        } else {
            setSelection(_selection.anchor, _selection.cursor)
            if (_parked)
                setSelection(_selection.cursor, _selection.cursor)
        }
    }
    function _followViewport() {
        const first = Math.floor((flickable.contentY - editor.topPadding) / lineHeight)
        const last = Math.ceil((flickable.contentY + flickable.height) / lineHeight)
        codeDocument.showRows(Math.max(0, first), Math.max(0, last))
    }

    // Undo and redo work on the whole text (the shown one lacks the folded lines); the cursor goes
    // where the change ended.
    function undo() {
        const at = codeDocument.undo()
        _afterHistory(at)
    }
    function redo() {
        const at = codeDocument.redo()
        _afterHistory(at)
    }
    function _afterHistory(at) {
        if (at < 0)
            return
        _parked = false
        _allSelected = false
        editor.cursorPosition = at
        reveal(at)
    }

    // Shows the position in the shown text, scrolling as little as needed.
    function reveal(position) {
        const rect = editor.positionToRectangle(position)
        rect.y += editor.y
        if (rect.y < flickable.contentY)
            flickable.contentY = rect.y
        else if (rect.y + rect.height > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(rect.y + rect.height - flickable.height,
                                          Math.max(0, flickable.contentHeight - flickable.height))
        if (rect.x < flickable.contentX)
            flickable.contentX = Math.max(0, rect.x - 16)
        else if (rect.x > flickable.contentX + flickable.width - 16)
            flickable.contentX = rect.x - flickable.width + 32
    }

    ListView {
        id: gutter
        objectName: "codeGutter"
        anchors.top: parent.top
        anchors.topMargin: root.topInset
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: numberWidth + 20 + 8
        readonly property real numberWidth: Math.max(2, String(codeDocument.lineCount).length) * root.fontPixelSize * 0.62 + 8
        interactive: false
        clip: true
        // One row per shown line; numbers are those of the text, skipping folded lines.
        model: codeDocument.rowCount
        contentY: flickable.contentY - editor.topPadding
        delegate: Item {
            id: line
            required property int index
            readonly property var info: codeDocument.revision >= 0 ? codeDocument.rowInfo(index) : ({})
            objectName: "line_" + index
            width: gutter.width
            height: root.lineHeight
            clip: true
            Text {
                objectName: "lineNumber"
                x: 0
                width: gutter.numberWidth
                height: root.lineHeight
                horizontalAlignment: Text.AlignRight
                verticalAlignment: Text.AlignVCenter
                text: line.info.line + 1
                font.family: Theme.monoFamily
                font.pixelSize: root.fontPixelSize
                color: highlighter.commentColor
            }
            CommonIcon {
                objectName: "foldMarker"
                visible: line.info.region >= 0
                x: gutter.numberWidth + 2
                width: 20
                height: root.lineHeight
                size: 18
                name: line.info.folded ? "chevron_right" : "expand_more"
                color: highlighter.commentColor
                MouseArea {
                    anchors.fill: parent
                    onClicked: codeDocument.toggleFold(line.info.line)
                }
            }
        }
    }

    readonly property int _textColumns: codeDocument.longestLine <= 400 ? 400
        : Math.ceil(400 * Math.pow(1.5, Math.ceil(Math.log(codeDocument.longestLine / 400) / Math.log(1.5))))
    function _columnsWidth(columns) {
        return Math.ceil(columns * monoMetrics.advanceWidth("M")) + editor.leftPadding + editor.rightPadding + 2
    }

    TextEdit {
        id: lineProbe
        visible: false
        textFormat: TextEdit.PlainText
        text: "M\nM\nM\nM\nM\nM\nM\nM\nM\nM"
        font: editor.font
    }

    FontMetrics {
        id: monoMetrics
        font.family: Theme.monoFamily
        font.pixelSize: root.fontPixelSize
    }

    Flickable {
        id: flickable
        objectName: "codeFlickable"
        anchors.top: parent.top
        anchors.topMargin: root.topInset
        anchors.bottom: parent.bottom
        anchors.left: gutter.right
        anchors.right: parent.right
        // Sized from the longest line in the monospaced font, never from the text's natural width.
        contentWidth: Math.max(width, root._columnsWidth(codeDocument.longestLine))
        contentHeight: codeDocument.rowCount * root.lineHeight + editor.topPadding + editor.bottomPadding
        boundsBehavior: Flickable.StopAtBounds
        onContentYChanged: root._followViewport()
        onHeightChanged: root._followViewport()
        clip: true
        ScrollBar.vertical: CommonScrollBar { controller: flickable }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        TextEdit {
            id: editor
            objectName: "codeEditor"
            // The window's first row sits where that row belongs.
            y: codeDocument.windowRow * root.lineHeight
            // Any change of the text item's width lays out the whole text again, so it grows in
            // steps (half as wide again) while the scroll range follows the longest line exactly.
            width: Math.max(flickable.width, root._columnsWidth(root._textColumns))
            rightPadding: 16
            topPadding: 4
            bottomPadding: 4
            readOnly: root.readOnly
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.NoWrap
            selectByMouse: true
            persistentSelection: true
            font.family: Theme.monoFamily
            font.pixelSize: root.fontPixelSize
            color: highlighter.plainColor
            selectionColor: Theme.withAlpha(highlighter.commentColor, 0x33)
            selectedTextColor: highlighter.plainColor
            // A cursor of our own: while the real one is parked outside the window the text item
            // still holds a position (its first row), which must not blink as if it were the cursor.
            cursorDelegate: Rectangle {
                id: caret
                objectName: "codeCursor"
                width: 1
                color: highlighter.plainColor
                property bool on: true
                visible: editor.cursorVisible && !root._parked && on
                Timer {
                    running: editor.cursorVisible && !root._parked && Qt.styleHints.cursorFlashTime > 0
                    repeat: true
                    interval: Qt.styleHints.cursorFlashTime / 2
                    onTriggered: caret.on = !caret.on
                    onRunningChanged: caret.on = true
                }
                Connections {
                    target: editor
                    // Moving shows the cursor at once, as the text item's own does.
                    function onCursorPositionChanged() { caret.on = true }
                }
            }
            // A cursor the user moves (or typing moves) stays in sight; a window cut does not
            // scroll the view.
            onCursorPositionChanged: {
                if (root._restoring)
                    return
                root._parked = false
                root._allSelected = false
                if (activeFocus)
                    root.reveal(cursorPosition)
            }
            onSelectionStartChanged: if (!root._restoring) root._allSelected = false
            onSelectionEndChanged: if (!root._restoring) root._allSelected = false
            // The document's start and end lie beyond the window: the keys come here first.
            Keys.onShortcutOverride: event => {
                if (event.matches(StandardKey.MoveToStartOfDocument) || event.matches(StandardKey.MoveToEndOfDocument)
                    || event.matches(StandardKey.SelectStartOfDocument) || event.matches(StandardKey.SelectEndOfDocument))
                    event.accepted = true
            }
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Shift || event.key === Qt.Key_Control || event.key === Qt.Key_Alt
                    || event.key === Qt.Key_Meta)
                    return
                if (event.matches(StandardKey.Undo)) {
                    root.undo()
                    event.accepted = true
                } else if (event.matches(StandardKey.Redo)) {
                    root.redo()
                    event.accepted = true
                } else if (event.matches(StandardKey.SelectAll)) {
                    root.selectAll()
                    event.accepted = true
                } else if (event.matches(StandardKey.Copy)) {
                    root.copy()
                    event.accepted = true
                } else if (event.matches(StandardKey.Cut)) {
                    root.cut()
                    event.accepted = true
                } else if (event.matches(StandardKey.MoveToStartOfDocument)
                           || event.matches(StandardKey.MoveToEndOfDocument)) {
                    const at = event.matches(StandardKey.MoveToStartOfDocument) ? 0 : codeDocument.length
                    root.setSelection(at, at)
                    event.accepted = true
                } else if (event.matches(StandardKey.SelectStartOfDocument)
                           || event.matches(StandardKey.SelectEndOfDocument)) {
                    const range = root._parked ? root._selection
                        : { anchor: codeDocument.textPosition(cursorPosition === selectionStart ? selectionEnd : selectionStart) }
                    root.setSelection(range.anchor, event.matches(StandardKey.SelectStartOfDocument) ? 0 : codeDocument.length)
                    event.accepted = true
                } else if (root._parked) {
                    root._keyWhileParked(event)
                } else {
                    // Keys that move or delete across lines find the lines they reach.
                    codeDocument.centerIfNearEdge(cursorPosition, root.visibleRows + 2)
                }
            }

            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.RightButton
                cursorShape: Qt.IBeamCursor
                onClicked: mouse => root.contextMenuRequested(mouse.x, mouse.y)
            }
        }
    }
}
