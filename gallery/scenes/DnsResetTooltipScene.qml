import QtQuick
import Quenzit

// The DNS page under the app's own title bar with its reset action's tooltip shown: it opens
// below the action, clear of the title bar's buttons.
Item {
    id: scene
    property var host: null
    // The gallery's window takes the band as its title bar while the scene is shown.
    readonly property real titleBarHeight: header.height

    WindowHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
    }
    DnsView {
        id: page
        anchors.fill: parent
        anchors.topMargin: header.height
        holders: GallerySettings
        host: scene.host
    }

    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    // The pointer cannot rest on the action here: its tooltip is shown as a hover would.
    Component.onCompleted: Qt.callLater(() => {
        const action = find(page, "resetAction")
        for (let i = 0; action && i < action.data.length; ++i) {
            if (action.data[i].delay !== undefined && action.data[i].text !== undefined)
                action.data[i].visible = true
        }
    })
}
