import QtQuick
import Quenzit

// The fake-IP range dialog with its text cleared and submitted.
Item {
    id: scene
    property var host: null
    DnsView { id: page; anchors.fill: parent; holders: GallerySettings; host: scene.host }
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
    // The rows of the lazy list exist a few frames after the page.
    Timer {
        interval: 50
        repeat: true
        running: scene.host !== null
        onTriggered: {
            const row = scene.findRow(page, "FakeIpRangeItem")
            if (!row)
                return
            running = false
            row.tap(null)
            Qt.callLater(() => {
                const dialog = scene.host.topDialog
                if (dialog) {
                    dialog.field.text = ""
                    dialog.submit()
                }
            })
        }
    }
}
