import QtQuick

// A floating button with a 16 margin on every side.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 32

    Item {
        id: holder
        x: 16
        y: 16
        width: childrenRect.width
        height: childrenRect.height
    }
}
