import QtQuick
import Quenzit

// The add dialog with a name that is listed already: the message under the field.
Item {
    id: scene
    property DialogHost host
    SettingsSandbox {
        id: sandbox
        Component.onCompleted: setExcludeSsids(["HomeNet", "Office-5G"])
    }
    OnDemandView { id: view; anchors.fill: parent; registry: sandbox.registry; host: scene.host }
    onHostChanged: if (host) view.handleAddOrUpdate(null)
    Timer {
        running: scene.host !== null
        interval: 50
        onTriggered: {
            const dialog = scene.host.topDialog
            if (!dialog)
                return
            dialog.field.text = "HomeNet"
            dialog.submit()
        }
    }
}
