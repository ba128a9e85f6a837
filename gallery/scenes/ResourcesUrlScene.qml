import QtQuick
import Quenzit

// The address dialog of a row whose address differs from the built-in one: Reset and Submit.
Item {
    id: scene
    property DialogHost host
    SettingsSandbox { id: sandbox; dialogHost: scene.host }
    SettingField {
        id: geoip
        registry: sandbox.registry
        field: "patchClashConfigProvider.geoXUrl.geoip"
        Component.onCompleted: write("https://mirror.example.net/geo/geoip.dat")
    }
    ResourcesPage { id: page; anchors.fill: parent; registry: sandbox.registry; host: scene.host }
    onHostChanged: if (host) Qt.callLater(() => { const row = page.rowFor("GEOIP"); if (row) row.updateUrl() })
}
