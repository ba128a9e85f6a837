import QtQuick
import QtQuick.Layouts
import Quenzit

// The title bar of every account page pushed over another (orders, traffic, tickets, wallet,
// invitations, deposits): a back control while there is a page to go back to, the title, and an
// optional refresh control. One bar for them all, laid out like the client pages' built bar, so
// the arrow and the title stay in their places from one page to the next: the arrow 4 from the
// edge, the title 12 after it (16 from the edge without one), the refresh control 8 from the end.
Rectangle {
    id: root

    property string title
    property bool canGoBack: false
    property bool showsRefresh: false
    // The controls' object names, which tests and the UI driver find them by.
    property string backName: "pageBack"
    property string refreshName: "pageRefresh"

    signal back()
    signal refresh()

    implicitHeight: 56
    color: AppColors.pageBg

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: root.canGoBack ? 4 : 16
        anchors.rightMargin: 8
        spacing: 0
        CommonIconButton {
            objectName: root.backName
            visible: root.canGoBack
            Layout.rightMargin: 12
            iconName: "arrow_back"
            iconColor: AppColors.textPrimary
            onClicked: root.back()
        }
        Text {
            objectName: "pageTitle"
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: Theme.textSize(20)
            font.bold: true
            color: AppColors.textPrimary
        }
        CommonIconButton {
            objectName: root.refreshName
            visible: root.showsRefresh
            iconName: "refresh"
            iconColor: AppColors.textPrimary
            onClicked: root.refresh()
        }
    }
}
