import QtQuick
import Quenzit

// An auth page's text input: filled and outlined, the hint in a light colour, the leading icon
// before the text and an optional trailing element after it. `errorText` (the validator's
// message after a submit) shows under the field with a red outline. Enter runs `submit` when
// given, else moves to `nextInput` (or the next item of the tab chain).
Column {
    id: root

    property alias text: input.text
    property string hint
    property string iconName
    property bool hidden: false
    property string errorText
    property int inputHints: Qt.ImhNone
    property var submit: null
    // The input Enter moves to.
    property Item nextInput: null
    // What the field adds below itself while it shows its error: the page keeps its place when
    // that comes and goes.
    readonly property real transientHeight: errorLabel.visible ? errorLabel.height + spacing : 0
    property alias trailing: trailingHolder.data
    readonly property alias input: input

    signal edited(string text)

    spacing: 6

    Rectangle {
        id: box
        width: root.width
        height: 56
        radius: 14
        color: AppColors.surfaceLow
        border.width: root.errorText.length > 0 || input.activeFocus ? 1.5 : 1
        border.color: root.errorText.length > 0 ? AppColors.danger
            : input.activeFocus ? AppColors.textPrimary : AppColors.border

        CommonIcon {
            id: leading
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            name: root.iconName
            size: 24
            color: AppColors.textSecondary
        }
        TextInput {
            id: input
            anchors.left: leading.right
            anchors.leftMargin: 12
            anchors.right: trailingHolder.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            clip: true
            font.pixelSize: Theme.textSize(15)
            color: AppColors.textPrimary
            selectionColor: AppColors.textSecondary
            echoMode: root.hidden ? TextInput.Password : TextInput.Normal
            inputMethodHints: root.inputHints
            selectByMouse: true
            activeFocusOnTab: true
            onTextEdited: root.edited(text)
            onAccepted: {
                if (root.submit)
                    root.submit()
                else if (root.nextInput)
                    root.nextInput.input.forceActiveFocus(Qt.TabFocusReason)
                else
                    nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
            }
            Text {
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                text: root.hint
                textFormat: Text.PlainText
                elide: Text.ElideRight
                visible: input.text.length === 0 && input.preeditText.length === 0
                font: input.font
                color: AppColors.textTertiary
            }
        }
        Item {
            id: trailingHolder
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
    Text {
        id: errorLabel
        width: root.width
        leftPadding: 16
        visible: root.errorText.length > 0
        text: root.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textSize(12)
        color: AppColors.danger
    }
}
