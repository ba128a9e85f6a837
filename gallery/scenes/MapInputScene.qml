import QtQuick
import Quenzit

// The map input page while selecting: delete and Select all show, two rows selected.
Item {
    id: scene
    property var host: null
    MapInputPage {
        id: page
        anchors.fill: parent
        title: "Hosts"
        items: [{ key: "router.lan", value: "192.168.1.1" }, { key: "nas.lan", value: "192.168.1.5" },
                { key: "printer.lan", value: "192.168.1.9" }]
        Component.onCompleted: { editState.toggle("router.lan"); editState.toggle("printer.lan") }
    }
}
