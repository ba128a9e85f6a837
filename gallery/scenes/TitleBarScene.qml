import QtQuick
import Quenzit

// The app's own title bar: normal, maximised and pinned, each over a page.
Column {
    property DialogHost host

    spacing: 16

    Repeater {
        model: [
            { title: "Normal", maximized: false, pinned: false },
            { title: "Maximised", maximized: true, pinned: false },
            { title: "Pinned", maximized: false, pinned: true }
        ]
        delegate: Section {
            required property var modelData
            width: parent ? parent.width : 0
            title: modelData.title

            Item {
                width: parent ? parent.width : 0
                height: 120
                clip: true

                FakePage {
                    anchors.fill: parent
                    anchors.topMargin: 40
                }
                WindowHeader {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    maximized: modelData.maximized
                    pinned: modelData.pinned
                }
            }
        }
    }
}
