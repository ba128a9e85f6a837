import QtQuick
import Quenzit

// The app's scroll behaviour for one flickable: a vertical flickable gets a CommonScrollBar
// (neither always-visible flag) along its right edge wherever ViewRules.showsScrollbar says so
// (desktop platforms); horizontal ones and hiddenBar ones get none. Every pointer device drags
// the content, which Qt Quick flickables already do.
QtObject {
    id: behavior

    property Flickable flickable: null
    property bool vertical: true
    property bool hiddenBar: false
    readonly property bool showsBar: flickable !== null && ViewRules.showsScrollbar(vertical, hiddenBar)
    readonly property Item scrollBar: _bar

    property Item _bar: null

    function _sync() {
        if (showsBar && !_bar) {
            // The bar is a child of the flickable itself, not of its moving content.
            _bar = barComponent.createObject(flickable, { controller: flickable })
        } else if (!showsBar && _bar) {
            _bar.destroy()
            _bar = null
        }
    }
    onShowsBarChanged: _sync()
    Component.onCompleted: _sync()

    property Component barComponent: Component {
        CommonScrollBar {
            x: controller ? controller.width - width : 0
            height: controller ? controller.height : 0
            z: 1
        }
    }
}
