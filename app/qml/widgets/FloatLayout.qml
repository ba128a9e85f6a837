import QtQuick

// `child` centred with `floatingWidget` over its bottom-right corner, for content that does
// not use a scaffold's button slot.
Item {
    id: layout

    property Item child
    property Item floatingWidget

    onChildChanged: if (child) {
        child.parent = layout
        child.anchors.centerIn = layout
    }
    onFloatingWidgetChanged: if (floatingWidget) {
        floatingWidget.parent = layout
        floatingWidget.anchors.right = layout.right
        floatingWidget.anchors.bottom = layout.bottom
        floatingWidget.z = 1
    }
}
