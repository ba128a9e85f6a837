import QtQuick
import Quenzit

// The add dialog with a key and a value field: an empty value refused with emptyTip.
Item {
    id: scene
    property DialogHost host

    FakePage { anchors.fill: parent }
    Component { id: dialog; AddDialog {} }
    onHostChanged: if (host) host.showCommonDialog(dialog, {
        title: L10n.tr.text("add"),
        keyField: { label: L10n.tr.text("key"), value: "example.org" },
        valueField: { label: L10n.tr.text("value"), value: "" }
    })
    Timer {
        running: scene.host !== null
        interval: 50
        onTriggered: if (scene.host.topDialog) scene.host.topDialog.submit()
    }
}
