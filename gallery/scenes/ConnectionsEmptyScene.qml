import QtQuick
import Quenzit

// The empty states of the connections, requests and logs pages side by side.
Row {
    Repeater {
        model: [connections, requests, logs]
        delegate: Item {
            required property var modelData
            width: parent ? parent.width / 3 : 0
            height: parent ? parent.height : 0
            clip: true
            BaseNavigator {
                anchors.fill: parent
                initialItem: modelData
            }
        }
    }
    Component { id: connections; ConnectionsPage { fixture: "[]" } }
    Component { id: requests; RequestsPage { fixture: "[]" } }
    Component { id: logs; LogsPage { fixture: "[]" } }
}
