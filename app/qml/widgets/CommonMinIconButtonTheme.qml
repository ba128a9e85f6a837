import QtQuick

// Makes every CommonIconButton inside it compact: 4 on the left and right, nothing above and
// below, a tap target no larger than the button, and icons of 20 under the text scale.
Item {
    readonly property bool commonMinIconButtonTheme: true
    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
}
