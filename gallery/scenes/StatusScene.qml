import QtQuick
import Quenzit

// Status cards: a short text, a three-line text and one with an action, each over its own page.
Column {
    property DialogHost host

    Repeater {
        model: [
            { text: "Export Success" },
            { text: "The profile could not be updated because the server kept the connection open for too long and then answered with an error that says the subscription has expired; renew it and try again, or pick another profile.".repeat(2) },
            { text: "Profile deleted", action: { label: "Undo", onPressed: () => {} } }
        ]
        delegate: Item {
            required property var modelData
            width: parent ? parent.width : 0
            height: 130

            StatusManager {
                id: statusBox
                anchors.fill: parent
                FakePage { anchors.fill: parent }
                Component.onCompleted: statusBox.message(modelData.text, modelData.action)
            }
        }
    }
}
