import QtQuick

// Tells the floating buttons below it whether they are extended (the scaffold's collapse
// signal). Children fill it.
Item {
    readonly property bool commonScaffoldFabExtendedProvider: true
    property bool isExtended: true

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
}
