import QtQuick
import Quenzit

// Tells the content below how it is shown: `sheetType` "page", "bottomSheet" or "sideSheet".
// A sheet that runs its own nested navigator puts a copy around it (copyWith) whose `nestedPop`
// closes the whole sheet. Dependants bind to both values, so a change of either reaches them.
// Children fill it. Given `content` (a Component), it makes the content inside itself, in its
// place, with `contentProperties` once it is complete (`contentItem`; null when it could not be
// made): so a sheet's content, or a page Sheets.showExtend has its navigator make, is made where
// it stays and goes with the provider. A focus scope, so that what the content focuses keeps the
// focus when a navigator focuses the page.
FocusScope {
    id: provider

    readonly property bool sheetProvider: true
    property string sheetType: "page"
    property var nestedPop: null
    property Component content: null
    property var contentProperties: ({})
    readonly property Item contentItem: _made
    property Item _made: null

    // The nearest provider above `item`, or null (SheetProvider.of).
    function of(item) { return item ? ContextShortcuts.nearest(item, "sheetProvider") : null }

    // A provider of the same type with a new callback, made under `parentItem` (the nested
    // navigator's holder), holding what is later put into it.
    function copyWith(parentItem, nestedNavigatorPopCallback) {
        return Qt.createComponent("SheetProvider.qml").createObject(parentItem, {
            sheetType: provider.sheetType,
            nestedPop: nestedNavigatorPopCallback
        })
    }

    Component.onCompleted: {
        if (!content)
            return
        _made = content.createObject(provider, contentProperties || {})
        if (_made)
            _made.anchors.fill = provider
    }

    onChildrenChanged: {
        for (let i = 0; i < children.length; ++i)
            if (!children[i].anchors.fill && children[i].width === 0)
                children[i].anchors.fill = provider
    }
}
