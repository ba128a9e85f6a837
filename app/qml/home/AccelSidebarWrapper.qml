import QtQuick

// Where the account side bar surrounds the home shell's content on desktop-sized views. Until
// the account side bar exists it shows the content alone.
Item {
    id: root
    default property alias content: slot.data

    Item {
        id: slot
        anchors.fill: parent
    }
}
