import QtQuick
import Quenzit

// A network name long enough to be cut after two lines, beside short ones.
Item {
    id: scene
    property DialogHost host
    SettingsSandbox {
        id: sandbox
        Component.onCompleted: setExcludeSsids(["HomeNet", "The-longest-network-name-allowed", "Cafe"])
    }
    OnDemandView {
        anchors.fill: parent
        anchors.rightMargin: Math.max(0, parent.width - 260)
        registry: sandbox.registry
        host: scene.host
    }
}
