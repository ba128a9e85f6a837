import QtQuick
import QtQuick.Controls
import Quenzit

// The frame of a page: a 56 app bar (the page's own `appBar`, or one built from `title`,
// `actions` and the search mode) with a progress bar over its bottom edge while `isLoading`,
// removable keyword chips above the body, and `floatingActionButton` at the bottom right, which
// collapses while the user scrolls towards the end of a CommonFlickable below (reported to the
// nearest scaffold only). Children are the body.
//
// The scaffold is its own public state: pages call addKeyword(keyword) and
// handleExitSearching() on it by id, or find it with ContextShortcuts.commonScaffoldState(item).
// `searchState` is { onSearch(text), autoAddSearch, query }: a present `query` (even "") means
// searching; the text itself lives in the field.
Item {
    id: root

    readonly property bool commonScaffold: true

    property Component appBar: null
    default property alias body: bodyArea.data
    property string title
    property bool isLoading: false
    property list<Item> actions
    property Component floatingActionButton: null
    property var searchState: null
    property var onKeywordsUpdate: null
    property var resizeToAvoidBottomInset: undefined
    // A back control leading the built app bar: it goes back through the navigator holding the
    // page, which may ask the page first. Shown whenever the page lies over another one (pushed
    // onto a navigator above its first page, or opened from a row over its navigator), so no page
    // a user reaches is left without a way back.
    property bool backButton: _coversAnother
    property bool _coversAnother: false

    // Public state.
    property var appBarSearchState: null
    readonly property bool searching: appBarSearchState !== null && appBarSearchState !== undefined
        && appBarSearchState.query !== undefined && appBarSearchState.query !== null
    readonly property bool loading: isLoading
    property bool extended: true
    property var keywords: []
    readonly property string searchText: _searchField ? _searchField.text : ""
    readonly property Item appBarItem: appBarLoader.item
    readonly property Item bodyItem: bodyArea

    property Item _searchField: null
    property var _lastSearchState: null

    function _sameSearchState(a, b) {
        if (!a || !b)
            return !a === !b
        return a.onSearch === b.onSearch && a.autoAddSearch === b.autoAddSearch && a.query === b.query
    }
    function _copySearchState(state, query) {
        const copy = { onSearch: state.onSearch, autoAddSearch: state.autoAddSearch === true }
        if (query !== undefined)
            copy.query = query
        return copy
    }

    // Back through the nearest navigator that has something to close: a page of its own holding
    // this one, or the screen that holds a navigator of its own (its first page is this one).
    function goBack() {
        for (let item = root.parent; item; item = item.parent) {
            if (item.baseNavigator === true && (item.depth > 1 || item.overlayCount > 0)) {
                item.maybePop()
                return
            }
        }
        const navigator = root.StackView.view
        if (navigator && navigator.depth > 1)
            navigator.pop()
    }

    // Whether the page holding the scaffold lies over another page: a navigator above it holds
    // it (or the page that holds its own navigator) above its first page, or an open container
    // laid it over its navigator. Sheets and dialogs have their own close controls.
    function _findCoversAnother() {
        for (let item = root; item; item = item.parent) {
            if (item.openContainerRoute === true)
                return true
            if (item.sheetRoute === true || item.dialogRoute === true)
                return false
            const up = item.parent
            if (up && up.baseNavigator === true && up.depth > 1 && up.get(0) !== item)
                return true
        }
        return false
    }

    function addKeyword(keyword) {
        if (keywords.indexOf(keyword) >= 0)
            return
        keywords = keywords.concat([keyword])
    }
    function removeKeyword(keyword) {
        if (keywords.indexOf(keyword) < 0)
            return
        keywords = keywords.filter(k => k !== keyword)
    }
    function enterSearching() {
        if (appBarSearchState && !searching)
            appBarSearchState = _copySearchState(appBarSearchState, "")
    }
    function handleExitSearching() {
        if (!searching)
            return
        if (_searchField)
            _searchField.text = ""
        if (appBarSearchState.onSearch)
            appBarSearchState.onSearch("")
        appBarSearchState = _copySearchState(appBarSearchState)
    }
    // The close button: the first press clears the text, the second leaves the search.
    function pressSearchClose() {
        if (_searchField && _searchField.text.length > 0) {
            _searchField.text = ""
            if (appBarSearchState.onSearch)
                appBarSearchState.onSearch("")
        } else {
            appBarSearchState = _copySearchState(appBarSearchState)
        }
    }
    // CommonFlickable reports the user's scrolling: towards the end collapses the button, back
    // towards the start extends it; idle (0) changes nothing.
    function reportUserScroll(direction) {
        if (direction > 0)
            extended = false
        else if (direction < 0)
            extended = true
    }

    Component.onCompleted: {
        appBarSearchState = searchState
        _lastSearchState = searchState
        // A navigator counts a pushed page once the push has finished.
        _coversAnother = _findCoversAnother()
        Qt.callLater(() => root._coversAnother = root._findCoversAnother())
    }
    onSearchStateChanged: {
        if (_sameSearchState(searchState, _lastSearchState))
            return
        _lastSearchState = searchState
        appBarSearchState = searchState
    }

    // The keyword list is reported after the frame that showed it.
    onKeywordsChanged: _scheduleKeywordsUpdate()
    function _scheduleKeywordsUpdate() {
        if (typeof onKeywordsUpdate !== "function")
            return
        const reported = keywords
        Qt.callLater(() => {
            if (typeof root.onKeywordsUpdate === "function")
                root.onKeywordsUpdate(reported)
        })
    }

    Item {
        id: appBarSlot
        z: 2
        width: parent.width
        height: 56

        Loader {
            id: appBarLoader
            anchors.fill: parent
            sourceComponent: root.appBar !== null ? root.appBar : builtAppBar
        }
        ProgressBar {
            objectName: "scaffoldProgress"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            visible: root.loading
            indeterminate: true
            height: 4
            // In the theme's colours: the style's own bar draws in a colour of its own.
            background: Rectangle { color: Theme.primaryContainer }
            contentItem: Item {
                clip: true
                Rectangle {
                    id: runner
                    width: parent.width * 0.4
                    height: parent.height
                    color: Theme.primary
                    NumberAnimation on x {
                        running: root.loading
                        loops: Animation.Infinite
                        from: -runner.width
                        to: runner.parent ? runner.parent.width : 0
                        duration: 1500
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
    }

    Component {
        id: builtAppBar
        Rectangle {
            id: bar
            objectName: "builtAppBar"
            readonly property bool searchLook: root.searching
            color: searchLook ? (Theme.dark ? "#212121" : "#ffffff") : Theme.surface
            readonly property color iconColor: searchLook ? "#9e9e9e" : Theme.onSurfaceVariant

            Row {
                id: leading
                anchors.left: parent.left
                anchors.leftMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                CommonIconButton {
                    objectName: "appBarBack"
                    visible: root.backButton && !root.searching
                    iconName: "arrow_back"
                    iconColor: bar.iconColor
                    onClicked: root.goBack()
                }
                CommonIconButton {
                    objectName: "searchBack"
                    visible: root.searching
                    iconName: "arrow_back"
                    iconColor: bar.iconColor
                    onClicked: root.handleExitSearching()
                }
            }
            Text {
                objectName: "scaffoldTitle"
                visible: !root.searching
                anchors.left: leading.right
                anchors.leftMargin: 12
                anchors.right: actionRow.left
                anchors.verticalCenter: parent.verticalCenter
                text: root.title
                font: Theme.titleLarge
                // A long title in a narrow bar under a large text scale shrinks to fit it, down to
                // the body size, before it is cut.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Theme.textSize(16)
                color: Theme.onSurface
                elide: Text.ElideRight
            }
            Loader {
                active: root.searching
                anchors.left: leading.right
                anchors.leftMargin: 8
                anchors.right: actionRow.left
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: SystemBackBlock {
                    width: parent ? parent.width : 0
                    height: field.implicitHeight
                    CommonPopScope {
                        width: parent.width
                        confirmPop: () => {
                            if (root.searching) {
                                root.handleExitSearching()
                                return false
                            }
                            return true
                        }
                        CommonTextField {
                            id: field
                            objectName: "searchField"
                            width: parent.width
                            background: NoInputBorder {}
                            placeholderText: L10n.tr.text("search")
                            font: Theme.titleLarge
                            // The search state current when the field was built hears every change.
                            readonly property var searchStateAtBuild: root.appBarSearchState
                            onTextEdited: if (searchStateAtBuild && searchStateAtBuild.onSearch)
                                searchStateAtBuild.onSearch(text)
                            Component.onCompleted: {
                                root._searchField = field
                                forceActiveFocus()
                            }
                            Component.onDestruction: if (root._searchField === field) root._searchField = null
                            Keys.onEscapePressed: root.handleExitSearching()
                        }
                    }
                }
            }
            GenActions {
                id: actionRow
                objectName: "scaffoldActions"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                CommonIconButton {
                    objectName: "searchButton"
                    visible: !root.searching && root.appBarSearchState !== null
                        && root.searchState !== null && root.searchState.autoAddSearch === true
                    iconName: "search"
                    onClicked: root.enterSearching()
                }
                CommonIconButton {
                    objectName: "searchClose"
                    visible: root.searching
                    iconName: "close"
                    iconColor: bar.iconColor
                    onClicked: root.pressSearchClose()
                }
                // The page's actions, hidden while searching.
                Row {
                    id: pageActions
                    spacing: 4
                    visible: !root.searching && root.actions.length > 0
                    // The actions join the row after it was created; lay both rows out now, or
                    // until the next polish the header's buttons sit where they were before the
                    // actions arrived and a press at a button's place reaches its neighbour.
                    Component.onCompleted: {
                        for (let i = 0; i < root.actions.length; ++i)
                            root.actions[i].parent = pageActions
                        pageActions.forceLayout()
                        actionRow.forceLayout()
                    }
                }
            }
        }
    }

    Column {
        id: content
        anchors.top: appBarSlot.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Flow {
            id: keywordArea
            objectName: "keywordArea"
            width: parent.width
            visible: root.keywords.length > 0
            height: visible ? implicitHeight : 0
            padding: 16
            spacing: 8
            Repeater {
                model: root.keywords
                CommonChip {
                    required property string modelData
                    type: "delete"
                    label: modelData
                    onPressed: root.removeKeyword(modelData)
                }
            }
        }
        Item {
            id: bodyArea
            objectName: "scaffoldBody"
            width: parent.width
            height: parent.height - keywordArea.height
            clip: true
        }
    }

    Loader {
        objectName: "fabSlot"
        z: 3
        active: root.floatingActionButton !== null
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        sourceComponent: CommonScaffoldFabExtendedProvider {
            isExtended: root.extended
            Loader { sourceComponent: root.floatingActionButton }
        }
    }
}
