import QtQuick
import Quenzit

// The developer screen with developer mode on.
Item {
    id: scene
    property DialogHost host
    SettingsSandbox { id: sandbox }
    SettingField {
        registry: sandbox.registry
        field: "appSettingProvider.developerMode"
        Component.onCompleted: write(true)
    }
    DeveloperView { anchors.fill: parent; registry: sandbox.registry; host: scene.host }
}
