import QtQuick
import QtQuick.Window
import Quenzit

// A compact error-coloured info button that opens the message dialog with `message` (default
// title; Confirm alone, as the message asks nothing). `host` is what shows it (the app window or a
// DialogHost); by default the window the button is in.
CommonMinIconButtonTheme {
    id: root

    property string message
    property var host: null
    // The validity marks' size; the rule rows use a smaller one.
    property real iconSize: Theme.ap(20)
    readonly property alias button: button

    CommonIconButton {
        id: button
        iconName: "info"
        iconSize: root.iconSize
        iconColor: Theme.error
        onClicked: {
            const target = root.host ? root.host : root.Window.window
            if (target && target.showMessage)
                target.showMessage(root.message, null, false)
        }
    }
}
