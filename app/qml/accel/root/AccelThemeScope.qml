import QtQuick
import Quenzit

// Holds the account gate and everything behind it. A change of brightness builds nothing anew:
// every view binds its colours to AppColors and Theme, which follow the brightness live, so the
// page the user is on, its state and its scroll position stay where they were.
Item {
    id: root

    property Component content: null
    readonly property Item item: loader.item
    readonly property bool dark: AppColors.isDark

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: root.content
    }
}
