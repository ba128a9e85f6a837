import QtQuick
import Quenzit

// While it exists, the app's back-or-exit action does nothing: for modes that the action must
// not cut short (an open search field, a grid being edited). Blocks are counted (BackBlocks),
// so two at once keep the action blocked until both are gone; the state changes once the frame
// in which they come and go is done.
Item {
    id: block


    implicitWidth: childrenRect.x + childrenRect.width
    implicitHeight: childrenRect.y + childrenRect.height

    property bool _mounted: false
    Component.onCompleted: {
        BackBlocks.mount()
        _mounted = true
    }
    Component.onDestruction: if (_mounted) BackBlocks.unmount()
}
