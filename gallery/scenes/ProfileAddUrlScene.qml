import QtQuick
import Quenzit

// The URL dialog of the add chooser after a submit of text that is no address.
Item {
    id: scene
    property DialogHost host
    FakePage { anchors.fill: parent }
    QtObject {
        id: actions
        function addFromQrCode() {}
        function addFromFile() {}
        function addFromUrl(url) {}
    }
    AddProfileView { id: view; width: parent.width; actions: actions; host: scene.host }
    onHostChanged: if (host) view._toAdd()
    Timer {
        running: scene.host !== null
        interval: 50
        onTriggered: {
            const dialog = scene.host.topDialog
            if (!dialog)
                return
            dialog.field.text = "sub.example.com/profile"
            dialog.submit()
        }
    }
}
