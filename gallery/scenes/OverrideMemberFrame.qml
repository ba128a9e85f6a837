import QtQuick
import Quenzit

// A navigator showing one page of the custom group editor for the gallery's custom profile,
// over a group editor scope that starts from `groupJson`.
BaseNavigator {
    id: frame
    property var host: null
    property Component page
    property string groupJson
    property var properties: ({})
    readonly property Item shown: currentItem

    ProxyGroupScope {
        id: scope
        containerHandle: GalleryOverride.handle
        initial: frame.groupJson
    }

    initialItem: Item {}
    Component.onCompleted: pushPage(page, Object.assign({ editorScope: scope, profileId: GalleryOverride.customProfile,
                                                          host: frame.host }, properties))
}
