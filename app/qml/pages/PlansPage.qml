import QtQuick
import Quenzit

// The page of the "plans" navigation entry until the account screens arrive: its label on the
// account page colour.
Rectangle {
    objectName: "plansPage"
    color: AppColors.pageBg
    Text {
        anchors.centerIn: parent
        text: HomeRules.labelText("plans")
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.bold: true
        color: AppColors.textPrimary
    }
}
