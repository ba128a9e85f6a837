import QtQuick
import QtQuick.Templates as T
import Quenzit

// Edits one geo-data address: an outlined field of one to five lines holding the address, Reset
// (only given a default that differs from the starting address; closes with the default) and
// Submit (closes with the text as typed; nothing while the field is empty).
CommonDialog {
    id: dialog

    property string value
    property var defaultValue: null
    readonly property bool offersReset: defaultValue !== null && defaultValue !== undefined
        && defaultValue !== value
    readonly property alias field: field

    function submit() {
        if (field.text.length > 0)
            close(field.text)
    }

    Component.onCompleted: {
        field.text = value
        field.forceActiveFocus()
    }

    Flickable {
        id: frame
        width: parent ? parent.width : 280
        readonly property real lineHeight: fontMetrics.height
        height: Math.min(Math.max(field.implicitHeight, lineHeight + field.topPadding + field.bottomPadding),
                         5 * lineHeight + field.topPadding + field.bottomPadding)
        contentWidth: width
        contentHeight: field.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        onHeightChanged: contentY = Math.max(0, Math.min(contentY, contentHeight - height))

        FontMetrics { id: fontMetrics; font: Theme.bodyLarge }

        T.TextArea {
            id: field
            objectName: "urlField"
            width: frame.width
            // The template sizes nothing by itself.
            implicitHeight: contentHeight + topPadding + bottomPadding
            height: implicitHeight
            padding: 16
            topPadding: 12
            bottomPadding: 12
            wrapMode: TextEdit.WrapAnywhere
            font: Theme.bodyLarge
            color: Theme.onSurface
            selectionColor: Theme.primary
            selectedTextColor: Theme.onPrimary
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            // Keeps the cursor in view once the frame has its height.
            onCursorRectangleChanged: {
                if (frame.height <= 0)
                    return
                if (cursorRectangle.y < frame.contentY)
                    frame.contentY = cursorRectangle.y
                else if (cursorRectangle.y + cursorRectangle.height > frame.contentY + frame.height)
                    frame.contentY = cursorRectangle.y + cursorRectangle.height - frame.height
            }
        }
    }
    // The outline around the field, drawn over the clipped frame.
    Rectangle {
        parent: frame
        width: frame.width
        height: frame.height
        color: "transparent"
        radius: 4
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.primary : Theme.outline
    }

    actions: [
        CommonTextButton {
            objectName: "resetButton"
            visible: dialog.offersReset
            text: L10n.tr.text("reset")
            onClicked: dialog.close(dialog.defaultValue)
        },
        CommonTextButton {
            objectName: "submitButton"
            text: L10n.tr.text("submit")
            onClicked: dialog.submit()
        }
    ]
}
