import QtQuick
import Quenzit

// Marks content drawn as the drag image of a reorderable list. Rows ask
// ContextShortcuts.nearest(item, "proxyDecoratorProvider") and look for `isProxy`.
Item {
    readonly property bool proxyDecoratorProvider: true
    property bool isProxy: true

    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height
}
