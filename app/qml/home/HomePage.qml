import QtQuick
import QtQml.Models
import Quenzit

// The root page behind the account gate. It keeps one page per navigation entry in a page view
// that only navigation switches: it follows the page label (written by whoever switches pages,
// the bar included) and owns the back behaviour of the window. Above 600 wide the page view
// stands alone inside the account side bar; in the mobile view the shell adds its bottom bar.
// In both every entry has a navigator of its own, so pages pushed from an entry stay beside the
// side bar or above the bottom bar, and a window that changes between the layouts keeps them,
// their state and the way back.
Item {
    id: root

    // {items, pageLabel, mobile, animateToPage, setPageLabel(label), handleBackOrExit()}; the
    // holders' when not given.
    property QtObject shellState: null
    // The application navigator: back pops it while no entry's navigator is there.
    property Item appNavigator: null
    // The system-overlay style of the mobile view, with the bar's colour applied.
    readonly property color overlayColor: Theme.surfaceContainer

    readonly property var items: shellState ? shellState.items : []
    readonly property string pageLabel: shellState ? shellState.pageLabel : "dashboard"
    readonly property bool mobile: shellState ? shellState.mobile === true : false
    readonly property bool animateToPage: shellState ? shellState.animateToPage === true : false
    readonly property int barIndex: HomeRules.barIndex(items, pageLabel)
    // The entry the page view shows.
    property int currentPage: 0
    readonly property alias pageView: pageView
    readonly property alias bottomBar: bar
    readonly property alias backScope: backScope
    readonly property bool animating: pageAnimation.running

    property var _modelItems: []
    property string _shownLabel: ""
    // The entries a slide passes, first and last.
    property int _slideFirst: 0
    property int _slideLast: 0

    Component {
        id: holderState
        HomeHolderState {}
    }

    // A tap on a navigation entry: another entry is shown; the entry already shown returns to its
    // first page.
    function handleToPage(label) {
        const index = HomeRules.pageIndex(items, label)
        if (index >= 0 && index === currentPage && !animating)
            returnToRoot()
        if (shellState)
            shellState.setPageLabel(label)
    }
    // One step back inside the current entry (a page pushed, or one opened over it); false when
    // the entry shows its first page.
    function goBack() {
        const navigator = _currentNavigator()
        if (!navigator || (navigator.depth <= 1 && !(navigator.overlayCount > 0)))
            return false
        navigator.maybePop()
        return true
    }
    // Back to the current entry's first page, each page asked first.
    function returnToRoot() {
        const navigator = _currentNavigator()
        if (navigator && typeof navigator.popToRoot === "function")
            navigator.popToRoot()
    }
    function pageIndex() {
        return HomeRules.pageIndex(items, pageLabel)
    }
    // Moves the page view to the entry of `label`; a label on no entry leaves it where it is.
    function toPage(label, jump) {
        const index = HomeRules.pageIndex(items, label)
        if (index < 0)
            return
        if (animateToPage && mobile && jump !== true)
            _animateTo(index)
        else
            _jumpTo(index)
    }
    function updatePageController() {
        toPage(pageLabel, true)
    }
    // Back: pops the page pushed inside the current entry, else asks the system action.
    function handleBack() {
        return backScope.handleBack()
    }
    // The page item of entry `index`, when built.
    function pageAt(index) {
        const scope = pageView.itemAtIndex(index)
        return scope ? scope.entryPage : null
    }
    function navigatorAt(index) {
        const scope = pageView.itemAtIndex(index)
        return scope ? scope.navigator : null
    }

    function _jumpTo(index) {
        pageAnimation.stop()
        currentPage = index
        pageView.positionViewAtIndex(index, ListView.Beginning)
    }
    function _animateTo(index) {
        const from = pageView.contentX
        pageView.positionViewAtIndex(index, ListView.Beginning)
        const to = pageView.contentX
        pageView.contentX = from
        pageAnimation.stop()
        _slideFirst = Math.min(currentPage, index)
        _slideLast = Math.max(currentPage, index)
        currentPage = index
        pageAnimation.from = from
        pageAnimation.to = to
        pageAnimation.start()
    }
    // After a resize the current page fills the view again. A slide under way aims at where the
    // page lay at the old width: it ends at once, on the page it was going to.
    function _fitCurrentPage() {
        _jumpTo(currentPage)
    }
    // Whether the page of entry `index` is drawn: the current one, and during a slide the pages
    // it passes. A kept page out of view may keep the place it had at another width, where it
    // would cover part of the current page.
    function _drawn(index) {
        return index === currentPage || (animating && index >= _slideFirst && index <= _slideLast)
    }
    // The page of the current label; while the label is on no entry (dashboard at start), the
    // page the view shows, so back still closes what was pushed inside it.
    function _currentNavigator() {
        const labelled = pageIndex()
        const index = labelled >= 0 ? labelled : currentPage
        if (index >= 0) {
            const navigator = navigatorAt(index)
            if (navigator)
                return navigator
        }
        return appNavigator
    }
    function _sameEntries(a, b) {
        if (a.length !== b.length)
            return false
        for (let i = 0; i < a.length; ++i) {
            if (a[i].label !== b[i].label || a[i].keep !== b[i].keep)
                return false
        }
        return true
    }
    function _syncEntries() {
        if (_sameEntries(items, _modelItems))
            return
        const countChanged = items.length !== _modelItems.length
        _modelItems = items
        if (countChanged)
            Qt.callLater(updatePageController)
    }

    // The window's back input (Escape, Alt+Left, the mouse's back button) reaches the home
    // through the application navigator.
    Component.onCompleted: {
        if (appNavigator && appNavigator.home !== undefined)
            appNavigator.home = root
        if (!shellState)
            shellState = holderState.createObject(root)
        _modelItems = items
        _shownLabel = pageLabel
        // The first entry with the label, else the first page.
        const index = pageIndex()
        currentPage = index < 0 ? 0 : index
        Qt.callLater(() => _jumpTo(currentPage))
    }
    Component.onDestruction: if (appNavigator && appNavigator.home === root) appNavigator.home = null
    onItemsChanged: _syncEntries()
    onPageLabelChanged: {
        if (pageLabel === _shownLabel)
            return
        _shownLabel = pageLabel
        toPage(pageLabel, false)
    }

    HomeBackScopeContainer {
        id: backScope
        anchors.fill: parent
        currentNavigator: () => root._currentNavigator()
        systemAction: root.shellState

        AccelSidebarContainer {
            objectName: "accelSidebar"
            width: backScope.width
            height: backScope.height
            shellState: root.shellState
            toPage: label => root.handleToPage(label)

            Rectangle {
                anchors.fill: parent
                color: Theme.surface

                ListView {
                    id: pageView
                    objectName: "homePageView"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: root.mobile ? bar.top : parent.bottom
                    orientation: ListView.Horizontal
                    interactive: false
                    clip: true
                    cacheBuffer: 0
                    boundsBehavior: Flickable.StopAtBounds
                    highlightRangeMode: ListView.NoHighlightRange
                    model: DelegateModel {
                        model: root._modelItems
                        delegate: KeepScope {
                            id: scope
                            required property var modelData
                            required property int index
                            objectName: "homePage_" + modelData.label
                            width: pageView.width
                            height: pageView.height
                            visible: root._drawn(index)
                            keep: modelData.keep === true
                            readonly property Item navigator: holder.item && holder.item.baseNavigator === true ? holder.item : null
                            readonly property Item entryPage: holder.item
                                ? (holder.item.baseNavigator === true ? holder.item.get(0) : holder.item) : null

                            Loader {
                                id: holder
                                anchors.fill: parent
                                sourceComponent: navigatedPage
                            }
                            Component {
                                id: directPage
                                HomeEntryPage { entry: scope.modelData }
                            }
                            Component {
                                id: navigatedPage
                                BaseNavigator {
                                    viewWidth: root.width
                                    initialItem: directPage
                                }
                            }
                        }
                    }
                    onWidthChanged: {
                        pageAnimation.stop()
                        Qt.callLater(root._fitCurrentPage)
                    }
                }

                HomeNavigationBar {
                    id: bar
                    objectName: "homeBottomBar"
                    visible: root.mobile
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    items: root.items
                    currentIndex: root.barIndex
                    onDestinationSelected: (index, label) => root.handleToPage(label)
                }
            }
        }
    }

    NumberAnimation {
        id: pageAnimation
        target: pageView
        property: "contentX"
        duration: 300
        // Ease-out.
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
    }
}
