import QtQuick
import Quenzit

// The language dialog with Simplified Chinese stored.
Item {
    id: scene
    property var host: null
    SettingField { id: locale; registry: GalleryState.registry; field: "appSettingProvider.locale" }
    Component.onCompleted: {
        GalleryState.reset()
        locale.write("zh_CN")
    }
    onHostChanged: if (host) Qt.callLater(() => findRow(page).tap(null))
    function findRow(item) {
        if (item.objectName === "LocaleItem")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findRow(item.children[i])
            if (found)
                return found
        }
        return null
    }
    BaseNavigator {
        anchors.fill: parent
        initialItem: ToolsPage { id: page; registry: GalleryState.registry; host: scene.host }
    }
}
