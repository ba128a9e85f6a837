import QtQuick
import QtQuick.Layouts
import Quenzit

// The title bar of an account page pushed over another: a back control while there is a page to
// go back to, the title, and an optional refresh control.
Rectangle {
    id: root

    property string title
    property bool canGoBack: false
    property bool showsRefresh: false

    signal back()
    signal refresh()

    implicitHeight: 56
    color: AppColors.pageBg

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.canGoBack ? 4 : 20
        anchors.rightMargin: 8
        spacing: 4
        CommonIconButton {
            objectName: "pageBack"
            visible: root.canGoBack
            iconName: "arrow_back"
            iconColor: AppColors.textPrimary
            onClicked: root.back()
        }
        Text {
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textSize(20)
            font.bold: true
            color: AppColors.textPrimary
        }
        CommonIconButton {
            objectName: "pageRefresh"
            visible: root.showsRefresh
            iconName: "refresh"
            iconColor: AppColors.textPrimary
            onClicked: root.refresh()
        }
    }
}
