import QtQuick
import Quenzit

// The network page as the advanced configuration opens it: titled `network`, no actions.
BaseScaffold {
    id: page
    objectName: "networkView"

    property var holders: null
    property var host: null
    readonly property alias list: list

    title: L10n.tr.text("network")

    NetworkListView {
        id: list
        anchors.fill: parent
        holders: page.holders
        host: page.host
    }
}
