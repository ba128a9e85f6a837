import QtQuick
import Quenzit

// The input dialog with a reset value different from the text: Reset and Submit, the validator's
// message under the field.
Item {
    id: scene
    property DialogHost host

    FakePage { anchors.fill: parent }
    Component { id: dialog; InputDialog {} }
    onHostChanged: if (host) host.showCommonDialog(dialog, {
        title: "Mixed port", value: "70000", suffixText: "port", resetValue: "7890",
        validator: text => Number(text) > 65535 ? "The port is out of range" : null
    }).then(() => {})
    Timer {
        running: scene.host !== null
        interval: 50
        onTriggered: if (scene.host.topDialog) scene.host.topDialog.submit()
    }
}
