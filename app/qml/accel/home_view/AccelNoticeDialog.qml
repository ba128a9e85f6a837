import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// A notice of the account service: the megaphone and title, the picture (only from a web
// address) and the HTML body. The detail form closes on an outside tap with "关闭"; the popup
// form only by "我知道了".
AccelPopup {
    id: root

    required property var notice
    property bool popupForm: false

    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 96)
    closePolicy: popupForm ? Popup.NoAutoClose : (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
    padding: 22
    onClosed: root.destroy()

    readonly property string _image: root.notice.imgUrl || ""
    readonly property bool _webImage: /^https?:\/\//i.test(_image)

    background: Rectangle {
        radius: 20
        color: AppColors.surface
    }

    contentItem: ColumnLayout {
        spacing: 14
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            CommonIcon { name: "campaign"; color: AppColors.textPrimary }
            Text {
                Layout.fillWidth: true
                text: root.notice.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.textSize(17)
                font.bold: true
                color: AppColors.textPrimary
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(body.implicitHeight, 420)
            clip: true
            contentHeight: body.implicitHeight
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 10
                Image {
                    Layout.fillWidth: true
                    Layout.preferredHeight: status === Image.Ready ? width * sourceSize.height / Math.max(1, sourceSize.width) : 0
                    visible: status === Image.Ready
                    source: root._webImage ? root._image : ""
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
                Text {
                    objectName: "noticeBody"
                    Layout.fillWidth: true
                    text: "<style>a { color: #3B82F6; text-decoration: underline; }</style>" + root.notice.content
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textPrimary
                    onLinkActivated: link => { if (/^https?:\/\//i.test(link)) Qt.openUrlExternally(link) }
                }
            }
        }
        AccelFilledButton {
            objectName: "noticeClose"
            Layout.alignment: Qt.AlignRight
            text: root.popupForm ? "我知道了" : "关闭"
            onClicked: root.close()
        }
    }
}
