import QtQuick
import QtQuick.Controls
import Quenzit

// The proxies page: the groups in tabs or one list (by the style setting), search by proxy name,
// the menu with the settings sheet and (while the kernel reports providers) the providers view,
// and in the tab style the locate action and the floating delay-test button. Leaving the page
// label closes the search.
CommonScaffold {
    id: page
    objectName: "proxiesPage"

    // The app's holders unless a harness gives a preview scope.
    property ProxiesScope scope: ProxiesScope {}
    readonly property bool tabStyle: scope.style.type !== "list"
    readonly property bool hasProviders: scope.hasProviders
    readonly property bool isMobileView: _mobile ? _mobile.value === true : false
    readonly property var _mobile: scope.holders ? scope.holders.bind("isMobileViewProvider") : null
    readonly property var _pageLabel: scope.holders ? scope.holders.bind("currentPageLabelProvider") : null
    readonly property bool onProxiesPage: _pageLabel ? _pageLabel.value === "proxies" : true
    readonly property Item content: bodyLoader.item

    title: L10n.tr.text("proxies")
    // Pushed over the account home from its node card: the way back to it.
    backButton: StackView.index > 0
    isLoading: scope.loading
    searchState: ({ onSearch: text => page._onSearch(text), autoAddSearch: true })
    floatingActionButton: tabStyle ? fabComponent : null

    onOnProxiesPageChanged: if (!onProxiesPage) page.handleExitSearching()
    Component.onDestruction: scope.setQuery("")

    function _onSearch(text) { scope.setQuery(text) }
    function locate() {
        if (tabStyle && content && content.scrollToGroupSelected)
            content.scrollToGroupSelected()
    }
    function openSettings() {
        Sheets.showSheet(page, settingsSheet, { isScrollControlled: true })
    }
    function openProviders() {
        Sheets.showExtend(page, providersSheet, {})
    }
    function _menuItems() {
        const items = [{ label: L10n.tr.text("settings"), icon: "tune", onPressed: () => page.openSettings() }]
        if (page.hasProviders)
            items.push({ label: L10n.tr.text("providers"), icon: "poll", onPressed: () => page.openProviders() })
        return items
    }

    actions: [
        CommonIconButton {
            objectName: "locateAction"
            visible: page.tabStyle
            iconName: "adjust"
            onClicked: page.locate()
        },
        CommonPopupBox {
            id: menuBox
            objectName: "proxiesMenu"
            implicitWidth: 40
            implicitHeight: 40
            popup: CommonPopupMenu { items: page._menuItems() }
            CommonIconButton {
                objectName: "proxiesMenuButton"
                iconName: "more_vert"
                onClicked: menuBox.open(Qt.point(0, page.isMobileView ? 0 : 20))
            }
        }
    ]

    Loader {
        id: bodyLoader
        anchors.fill: parent
        sourceComponent: page.tabStyle ? tabComponent : listComponent
    }
    Component {
        id: tabComponent
        ProxiesTabView { scope: page.scope }
    }
    Component {
        id: listComponent
        ProxiesListView { scope: page.scope }
    }
    Component {
        id: fabComponent
        DelayTestButton {
            action: () => page.content && page.content.delayTestCurrentGroup ? page.content.delayTestCurrentGroup() : null
        }
    }
    Component {
        id: settingsSheet
        AdaptiveSheetScaffold {
            title: L10n.tr.text("settings")
            ProxiesSetting {
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                scope: page.scope
            }
        }
    }
    Component {
        id: providersSheet
        ProvidersView { scope: page.scope }
    }
}
