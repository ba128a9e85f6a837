import QtQuick
import Quenzit

// The geo-data resources over fixture files (ASN's is missing: an empty file line) with the MMDB
// row busy syncing.
Item {
    id: scene
    property DialogHost host
    property bool ready: false
    SettingsSandbox {
        id: sandbox
        dialogHost: scene.host
        Component.onCompleted: {
            writeHomeFile("GEOIP.dat", "x".repeat(4200000))
            writeHomeFile("GEOSITE.dat", "x".repeat(1300))
            writeHomeFile("GEOIP.metadb", "x".repeat(52000))
            holdGeoData(true)
            scene.ready = true
        }
    }
    // Made once the files exist: a row reads its file when it is built.
    Loader {
        anchors.fill: parent
        active: scene.ready
        sourceComponent: ResourcesPage {
            registry: sandbox.registry
            host: scene.host
            Component.onCompleted: Qt.callLater(() => {
                const mmdb = rowFor("MMDB")
                if (mmdb)
                    mmdb.rowState.sync()
            })
        }
    }
}
