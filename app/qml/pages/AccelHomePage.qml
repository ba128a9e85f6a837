import QtQuick
import Quenzit

// The page of the "home" navigation entry until the account screens arrive: its label on the
// account page colour.
Rectangle {
    objectName: "homePage"
    color: AppColors.pageBg
    Text {
        anchors.centerIn: parent
        text: HomeRules.labelText("home")
        textFormat: Text.PlainText
        font.pixelSize: 20
        font.bold: true
        color: AppColors.textPrimary
    }
}
