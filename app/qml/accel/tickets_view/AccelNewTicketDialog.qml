import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quenzit

// The new-ticket dialog of the tickets page: subject, priority chips, message and its own picture
// upload. It closes when the create reply arrives, whatever it says.
AccelPopup {
    id: root

    required property var form
    readonly property real viewWidth: parent ? parent.width : 600

    anchors.centerIn: parent
    // 480 of content on a wide view; on a narrow one nine tenths of the view, padding included,
    // so that the dialog never reaches past the window's edges.
    width: root.viewWidth > 600 ? 480 + leftPadding + rightPadding : root.viewWidth * 0.9
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 24

    onClosed: {
        root.form.dismiss()
        root.destroy()
    }

    Connections {
        target: root.form
        function onCloseRequested() { root.close() }
    }
    FileDialog {
        id: pictureDialog
        fileMode: FileDialog.OpenFile
        nameFilters: ["图片 (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"]
        onAccepted: root.form.uploadImageFile(selectedFile.toString())
    }

    background: Rectangle {
        radius: 20
        color: AppColors.surface
        border.color: AppColors.border
    }

    contentItem: ColumnLayout {
        spacing: 14

        Text {
            text: "新建工单"
            font.pixelSize: Theme.textSize(18)
            font.bold: true
            color: AppColors.textPrimary
        }
        TextField {
            id: subjectField
            objectName: "subjectField"
            Layout.fillWidth: true
            placeholderText: "请输入工单主题"
            placeholderTextColor: AppColors.mutedText
            color: AppColors.textPrimary
            font.pixelSize: Theme.textSize(14)
            leftPadding: 14
            rightPadding: 14
            topPadding: 12
            bottomPadding: 12
            text: root.form.subject
            onTextChanged: root.form.subject = text
            background: AccelFieldGround { focused: subjectField.activeFocus }
        }
        Text {
            text: "优先级"
            font.pixelSize: Theme.textSize(13)
            color: AppColors.textSecondary
        }
        RowLayout {
            spacing: 8
            Repeater {
                model: ["低", "中", "高"]
                delegate: Rectangle {
                    required property int index
                    required property string modelData
                    readonly property bool chosen: root.form.level === index
                    implicitWidth: 56
                    implicitHeight: 32
                    radius: 16
                    color: chosen ? AppColors.primaryAction : "transparent"
                    border.color: chosen ? AppColors.primaryAction : AppColors.border
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: Theme.textSize(14)
                        color: parent.chosen ? AppColors.onPrimaryAction : AppColors.textPrimary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.form.level = index
                    }
                }
            }
        }
        ScrollView {
            id: messageScroll
            Layout.fillWidth: true
            Layout.preferredHeight: 120
            background: AccelFieldGround { focused: messageField.activeFocus }
            TextArea {
                id: messageField
                objectName: "messageField"
                placeholderText: "请详细描述您的问题"
                placeholderTextColor: AppColors.mutedText
                wrapMode: TextEdit.Wrap
                color: AppColors.textPrimary
                font.pixelSize: Theme.textSize(14)
                leftPadding: 14
                rightPadding: 14
                topPadding: 12
                bottomPadding: 12
                // The ground is the scroll view's, which stays put while the text scrolls.
                background: null
                text: root.form.message
                onTextChanged: if (text !== root.form.message) root.form.message = text
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 12
            AccelOutlineButton {
                objectName: "dialogImage"
                visible: root.form.canUploadImage
                enabled: !root.form.uploading
                busy: root.form.uploading
                iconName: "image"
                text: ""
                CommonToolTip { text: "上传图片"; visible: parent.hovered }
                onClicked: pictureDialog.open()
            }
            Item { Layout.fillWidth: true }
            AccelOutlineButton {
                text: "取消"
                onClicked: root.close()
            }
            AccelFilledButton {
                objectName: "submitTicket"
                text: "提交"
                enabled: !root.form.submitting
                busy: root.form.submitting
                onClicked: root.form.submit()
            }
        }
    }
}
