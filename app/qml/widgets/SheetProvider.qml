import QtQuick
import QtQuick.Controls
import Quenzit

// Tells the content below how it is shown: `sheetType` "page", "bottomSheet" or "sideSheet".
// A sheet that runs its own nested navigator puts a copy around it (copyWith) whose `nestedPop`
// closes the whole sheet. Dependants bind to both values, so a change of either reaches them.
// Children fill it.
Item {
    id: provider

    readonly property bool sheetProvider: true
    property string sheetType: "page"
    property var nestedPop: null
    // A navigator keeps what it did not make after popping it. Set, a page made before it was
    // pushed (which no object owns) goes as soon as its navigator has let it go.
    property bool destroyWhenRemoved: false

    StackView.onRemoved: if (destroyWhenRemoved) provider.destroy()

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

    onChildrenChanged: {
        for (let i = 0; i < children.length; ++i)
            if (!children[i].anchors.fill && children[i].width === 0)
                children[i].anchors.fill = provider
    }
}
