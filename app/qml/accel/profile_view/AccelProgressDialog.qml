import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// A spinner, and a line when given, that a tap outside does not close.
AccelPopup {
    id: root
    property string text

    anchors.centerIn: parent
    closePolicy: Popup.NoAutoClose
    padding: 24
    onClosed: root.destroy()

    background: Rectangle {
        radius: 16
        color: AppColors.surface
        border.color: AppColors.border
    }
    contentItem: ColumnLayout {
        spacing: 14
        AuthSpinner {
            Layout.alignment: Qt.AlignHCenter
            side: 32
            color: AppColors.textSecondary
        }
        Text {
            objectName: "progressText"
            Layout.alignment: Qt.AlignHCenter
            visible: root.text.length > 0
            text: root.text
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textPrimary
        }
    }
}
