import QtQuick
import Quenzit

// What Sheets asks of the module's C++ for a call: the stage of a calling item (the item a sheet
// covers: the nearest navigator, else the top of the window's content; and the width of the
// whole view), whether a view of a width is a mobile one, and the nearest navigator.
QtObject {
    function stageOf(context) {
        let top = context
        while (top.parent && top.parent.parent)
            top = top.parent
        const navigator = navigatorOf(context)
        return { cover: navigator ? navigator : top, viewWidth: top.parent ? top.parent.width : top.width }
    }

    function isMobileView(viewWidth) {
        return ViewRules.isMobileView(viewWidth)
    }

    function navigatorOf(context) {
        return ContextShortcuts.nearest(context, "baseNavigator")
    }
}
