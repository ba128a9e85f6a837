import QtQuick
import QtQuick.Controls
import Quenzit

// The code view: line numbers and a 20-wide fold-marker column at the left, the text in a
// flickable with the app's scroll bars and 16 free at the right, coloured by the highlighter in
// its fixed light theme. Lines do not wrap.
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
    readonly property real lineHeight: Math.max(1, editor.cursorRectangle.height)

    signal contextMenuRequested(real x, real y)

    color: "#FAFAFA"

    CodeDocument {
        id: codeDocument
        document: editor.textDocument
        language: root.language
    }
    CodeHighlighter {
        document: editor.textDocument
        language: root.language
    }

    // Undo and redo work on the whole text (the shown one lacks the folded lines); the cursor goes
    // where the change ended.
    function undo() {
        const at = codeDocument.undo()
        if (at >= 0)
            editor.cursorPosition = at
    }
    function redo() {
        const at = codeDocument.redo()
        if (at >= 0)
            editor.cursorPosition = at
    }

    // Shows the position in the shown text, scrolling as little as needed.
    function reveal(position) {
        const rect = editor.positionToRectangle(position)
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
                color: "#A0A1A7"
            }
            CommonIcon {
                objectName: "foldMarker"
                visible: line.info.region >= 0
                x: gutter.numberWidth + 2
                width: 20
                height: root.lineHeight
                size: 18
                name: line.info.folded ? "chevron_right" : "expand_more"
                color: "#A0A1A7"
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
        contentHeight: editor.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: CommonScrollBar { controller: flickable }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }

        TextEdit {
            id: editor
            objectName: "codeEditor"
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
            color: "#383A42"
            selectionColor: "#33A0A1A7"
            selectedTextColor: "#383A42"
            onCursorRectangleChanged: if (activeFocus) root.reveal(cursorPosition)
            Keys.onPressed: event => {
                if (event.matches(StandardKey.Undo)) {
                    root.undo()
                    event.accepted = true
                } else if (event.matches(StandardKey.Redo)) {
                    root.redo()
                    event.accepted = true
                } else if (event.matches(StandardKey.Copy) || event.matches(StandardKey.Cut)) {
                    // The text item then copies the folded lines too.
                    codeDocument.unfoldWithin(selectionStart, selectionEnd)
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
