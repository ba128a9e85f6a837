import QtQuick
import Quenzit

// The custom proxy groups list with the group editor open over it: a side sheet on a wide view,
// a bottom sheet on a narrow one. `row` -1 opens it for a new group; `page` is pushed above the
// form when given ("icon", "proxies").
Item {
    id: frame
    property var host: null
    property int row: -1
    property string page
    BaseNavigator {
        id: navigator
        anchors.fill: parent
        initialItem: CustomProxyGroupsPage {
            profileId: GalleryOverride.proxyGroupsProfile
            host: frame.host
            containerHandle: GalleryOverride.handle
        }
    }
    function _sheet(item) {
        if (!item)
            return null
        if (item.objectName === "addOrEditProxyGroupSheet")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = _sheet(item.children[i])
            if (found)
                return found
        }
        return null
    }
    Timer {
        interval: 200
        running: true
        onTriggered: {
            const list = navigator.currentItem
            if (frame.row < 0)
                list.handleAdd()
            else
                list.handleEditProxyGroup(frame.row)
            if (frame.page.length > 0)
                pageTimer.start()
        }
    }
    Timer {
        id: pageTimer
        interval: 600
        onTriggered: {
            const sheet = frame._sheet(frame)
            if (!sheet)
                return
            if (frame.page === "icon")
                sheet.editIcon()
            else
                sheet.editProxies()
        }
    }
}
