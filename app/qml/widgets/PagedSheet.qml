import QtQuick
import QtQuick.Controls
import Quenzit

// A sheet holding a stack of pages of its own, for content opened by Sheets.showSheet with
// { maxWidth: Number.MAX_VALUE, isScrollControlled: true, backgroundColor: "transparent" }: it draws
// its own surface, `sideWidth` wide at the right as a side sheet, the whole width at the bottom
// as a bottom sheet (top corners 28), as high as the current page asks there (its
// implicitHeight; the whole height when it asks for none or more). Covered pages stay alive; pages
// change with FadeAndSlideTransition over `duration`. Tab keeps the focus on the current page.
//
// The pages see a SheetProvider of the sheet's kind whose nestedPop closes the whole sheet, so
// ContextShortcuts.safeNestedPop from any page closes it with that value. A back request (Escape,
// the back key) runs `onBack` when given, else pops the top page, else closes the sheet. A tap
// beside the pages emits outsideTapped().
//
//   openPage(component, properties)  pushes a page (a Component or its URL); answers a promise of
//                                     the value it is closed with (undefined when popped plainly)
//   closePage(result)                 pops the top page with that value; false at the first page
//   closeSheet(result)                closes the whole sheet
//   handleBack()                      what Escape and the back key do
//   canPop, depth, currentPage        the stack as it stands
FocusScope {
    id: root
    objectName: "pagedSheet"

    readonly property bool pagedSheet: true
    // The first page, kept for the sheet's life, and its initial properties.
    property var initialPage: null
    property var initialProperties: ({})
    property real sideWidth: 400
    property int duration: 400
    property var onBack: null

    readonly property string sheetType: _outer.found ? _outer.found.sheetType : "page"
    readonly property bool isBottomSheet: sheetType === "bottomSheet"
    readonly property bool isSideSheet: sheetType === "sideSheet"
    readonly property alias navigator: navigator
    readonly property int depth: navigator.depth
    readonly property bool canPop: navigator.depth > 1
    readonly property Item currentPage: navigator.currentItem ? navigator.currentItem.page : null
    readonly property alias surface: surface

    signal outsideTapped()

    readonly property InheritedLookup _outer: InheritedLookup {
        context: root
        marker: "sheetProvider"
    }

    function _component(component) {
        if (component && component.createObject === undefined)
            return Qt.createComponent(String(component))
        return component
    }

    function openPage(component, properties) {
        return navigator.pushPage(holderComponent, { pageComponent: root._component(component),
                                                     pageProperties: properties || {} })
    }
    function closePage(result) { return navigator.popPage(result) }
    // Closes the route around the sheet: the enclosing provider's own pop, or the nearest
    // navigator above the sheet when the provider has none.
    function closeSheet(result) {
        return ContextShortcuts.safeNestedPop(root.parent ? root.parent : root, result === undefined ? null : result)
    }
    function handleBack() {
        if (typeof root.onBack === "function")
            return root.onBack()
        if (navigator.depth > 1)
            return navigator.popPage()
        return root.closeSheet(null)
    }

    Keys.onEscapePressed: event => {
        event.accepted = true
        root.handleBack()
    }
    Keys.onBackPressed: event => {
        event.accepted = true
        root.handleBack()
    }
    // Tab and Shift+Tab go round the current page (covered pages are hidden, so out of the chain).
    FocusFence { target: navigator }

    // Beside the pages.
    MouseArea {
        objectName: "pagedSheetOutside"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton
        onClicked: root.outsideTapped()
    }

    RoundedBox {
        id: surface
        objectName: "pagedSheetSurface"
        readonly property real pageHeight: navigator.currentItem ? navigator.currentItem.implicitHeight : 0
        clip: true
        color: root.isBottomSheet ? Theme.surfaceContainerLow : Theme.surface
        topLeftRadius: root.isBottomSheet ? 28 : 0
        topRightRadius: root.isBottomSheet ? 28 : 0
        bottomLeftRadius: 0
        bottomRightRadius: 0
        width: root.isSideSheet ? Math.min(root.sideWidth, root.width) : root.width
        height: root.isBottomSheet && pageHeight > 0 ? Math.min(pageHeight, root.height) : root.height
        x: root.width - width
        y: root.height - height
        Behavior on height {
            enabled: root.isBottomSheet && surface.height > 0
            NumberAnimation { duration: root.duration; easing.type: Easing.OutCubic }
        }

        // Taps on the surface stay on it.
        MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

        SheetProvider {
            id: innerProvider
            anchors.fill: parent
            focus: true
            sheetType: root.sheetType
            nestedPop: result => root.closeSheet(result)

            BaseNavigator {
                id: navigator
                objectName: "pagedSheetNavigator"
                anchors.fill: parent
                focus: true
                pagePushEnter: Transition {
                    NumberAnimation { property: "enter"; from: 0; to: 1; duration: root.duration }
                }
                pagePushExit: Transition {
                    NumberAnimation { property: "cover"; from: 0; to: 1; duration: root.duration }
                }
                pagePopEnter: Transition {
                    NumberAnimation { property: "cover"; from: 1; to: 0; duration: root.duration }
                }
                pagePopExit: Transition {
                    NumberAnimation { property: "enter"; from: 1; to: 0; duration: root.duration }
                }
                replaceEnter: pagePushEnter
                replaceExit: pagePushExit
            }
        }
    }

    // Holds one page inside its transition; `enter` and `cover` are the two progresses the
    // navigator's transitions move.
    Component {
        id: holderComponent
        FocusScope {
            id: holder
            property var pageComponent: null
            property var pageProperties: ({})
            property real enter: 1
            property real cover: 0
            property Item page: null
            implicitHeight: page ? page.implicitHeight : 0

            FadeAndSlideTransition {
                id: move
                anchors.fill: parent
                animation: holder.enter
                secondaryAnimation: holder.cover
            }
            Component.onCompleted: {
                if (!pageComponent || pageComponent.status === Component.Error) {
                    console.warn("PagedSheet: cannot create the page:",
                                 pageComponent ? pageComponent.errorString() : "no component")
                    return
                }
                page = pageComponent.createObject(move.contentItem, pageProperties)
                if (page) {
                    page.anchors.fill = move.contentItem
                    page.focus = true
                }
            }
        }
    }

    // The sheet's content is made in its place (Sheets), so the sheet is where it stays: it takes
    // the focus as it is made.
    Component.onCompleted: {
        if (initialPage)
            navigator.push(holderComponent, { pageComponent: root._component(initialPage),
                                              pageProperties: root.initialProperties || {} }, StackView.Immediate)
        forceActiveFocus()
    }
}
