import QtQuick
import Quenzit

// Three networks, the second selected: the header shows delete and Select all.
Item {
    id: scene
    property DialogHost host
    SettingsSandbox {
        id: sandbox
        Component.onCompleted: setExcludeSsids(["HomeNet", "Office-5G", "Cafe Guest"])
    }
    OnDemandView {
        id: view
        anchors.fill: parent
        registry: sandbox.registry
        host: scene.host
        Component.onCompleted: pageState.toggle("Office-5G")
    }
}
