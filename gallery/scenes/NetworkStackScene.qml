import QtQuick
import Quenzit

// The stack dialog over the network page, the current stack marked.
Item {
    id: scene
    property var host: null
    NetworkView { id: page; anchors.fill: parent; holders: GallerySettings; host: scene.host }
    onHostChanged: if (host) Qt.callLater(() => findRow(page, "TunStackItem").tap(null))
    function findRow(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findRow(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}
