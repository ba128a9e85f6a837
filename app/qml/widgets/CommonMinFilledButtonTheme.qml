import QtQuick

// Makes every CommonFilledButton inside it compact: 8 on the left and right, nothing above and
// below and a tap target no larger than the button.
Item {
    readonly property bool commonMinFilledButtonTheme: true
    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
}
