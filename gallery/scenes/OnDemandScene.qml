import QtQuick
import Quenzit

// The on-demand Wi-Fi list with nothing listed: the empty state under the header's Add.
Item {
    id: scene
    property DialogHost host
    SettingsSandbox { id: sandbox }
    OnDemandView { anchors.fill: parent; registry: sandbox.registry; host: scene.host }
}
