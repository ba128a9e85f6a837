import QtQuick
import Quenzit

// The options dialog with many options, the chosen one scrolled to the top.
Item {
    id: scene
    property DialogHost host

    FakePage { anchors.fill: parent }
    Component { id: dialog; OptionsDialog {} }
    onHostChanged: if (host) host.showCommonDialog(dialog, {
        title: "User agent",
        options: Array.from({ length: 20 }, (_, i) => "agent-" + (i + 1)),
        value: "agent-12"
    })
}
