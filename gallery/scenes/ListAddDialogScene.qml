import QtQuick
import Quenzit

// The add dialog of a list input page (the DNS Fakeip filter's Add): one value field, focused, its
// label floating on the outline. `textScale` draws it at another text scale (the 80 and 140 % scenes).
Item {
    id: scene
    property DialogHost host
    property real textScale: 0

    FakePage { anchors.fill: parent }
    Component { id: dialog; AddDialog {} }
    Component.onCompleted: if (scene.textScale > 0) ThemeSource.textScaleFactor = scene.textScale
    onHostChanged: if (host) host.showCommonDialog(dialog, {
        title: L10n.tr.text("add"),
        valueField: { label: L10n.tr.text("value"), value: "" }
    })
}
