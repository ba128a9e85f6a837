import QtQuick
import Quenzit

// The profile list: every profile as a card in a grid of the state's column count, the current one
// marked; a card's tap makes its profile current. With profiles the app bar refreshes them all at
// once and opens the reorder sheet; the floating button opens the add chooser. `profilesState` is
// a ProfilesPageModel by default (the gallery and view tests hand in a stand-in with the same
// members). The override page is opened through `overridePage` (a URL taking `profileId`).
CommonScaffold {
    id: page
    objectName: "profilesPage"

    property QtObject profilesState: ProfilesPageModel {}
    property var host: null
    property url overridePage: Qt.resolvedUrl("../override/OverwritePage.qml")
    property var now: () => Date.now()

    readonly property var profiles: profilesState ? profilesState.profiles : []
    readonly property alias grid: grid
    readonly property alias flick: flick

    title: L10n.tr.text("profiles")
    isLoading: profilesState ? profilesState.loading === true : false

    actions: [
        CommonIconButton {
            objectName: "syncAllButton"
            visible: page.profiles.length > 0
            iconName: "sync"
            onClicked: page._updateProfiles()
        },
        CommonIconButton {
            objectName: "sortButton"
            visible: page.profiles.length > 0
            iconName: "sort"
            iconSize: 26
            onClicked: page._showReorderSheet()
        }
    ]

    floatingActionButton: Component {
        CommonFloatingActionButton {
            objectName: "addProfileButton"
            iconName: "add"
            label: L10n.tr.text("addProfile")
            onClicked: page._handleShowAddExtendPage()
        }
    }

    function _navigator() {
        return ContextShortcuts.nearest(page, "baseNavigator")
    }
    function _cardOf(id) {
        for (let i = 0; i < cards.count; ++i) {
            const cell = cards.itemAt(i)
            if (cell && cell.card && cell.card.profile.id === id)
                return cell.card
        }
        return null
    }
    // A status message from the card, only while the card is still shown.
    function _notifyFrom(id, text) {
        const card = _cardOf(id)
        if (card)
            ContextShortcuts.showNotifier(card, text)
    }

    function _updateProfiles() {
        profilesState.updateProfiles()
    }
    function _showReorderSheet() {
        return Sheets.showSheet(page, reorderSheet, {
            properties: { profiles: page.profiles, onSave: ids => page.profilesState.saveOrder(ids) }
        })
    }
    function _handleShowAddExtendPage() {
        return Sheets.showExtend(page, addSheet, { properties: { host: page.host } })
    }
    function _handleShowEditExtendPage(profile) {
        return Sheets.showExtend(page, editSheet, { properties: { profileId: profile.id, host: page.host } })
    }
    function _handlePreview(profile) {
        const navigator = _navigator()
        if (navigator)
            navigator.pushPage(previewPage, { profileId: profile.id, title: profile.realLabel })
    }
    function _handlePushGenProfilePage(profile) {
        const navigator = _navigator()
        const made = Qt.createComponent(overridePage)
        if (!navigator || made.status !== Component.Ready) {
            console.warn("ProfilesPage: the override page is not available:", made.errorString())
            return
        }
        navigator.pushPage(made, { profileId: profile.id })
    }
    function _handleCopyLink(profile) {
        Clipboard.setText(profile.url)
        _notifyFrom(profile.id, L10n.tr.text("copySuccess"))
    }
    function _handleExportFile(profile) {
        profilesState.exportFile(profile.id)
    }
    function _handleDeleteProfile(profile) {
        const target = ContextShortcuts.dialogHost(page, page.host)
        if (!target || typeof target.showMessage !== "function")
            return Promise.resolve(null)
        return target.showMessage(L10n.tr.format("deleteTip", L10n.tr.text("profile")), L10n.tr.text("tip"), true)
            .then(answer => {
                if (answer === true)
                    page.profilesState.deleteProfile(profile.id)
                return answer
            })
    }

    Connections {
        target: page.profilesState
        ignoreUnknownSignals: true
        function onExportFinished(id, saved) {
            if (saved)
                page._notifyFrom(id, L10n.tr.text("exportSuccess"))
        }
    }

    Loader {
        objectName: "emptyState"
        anchors.fill: parent
        active: page.profiles.length === 0
        sourceComponent: NullStatus {
            label: L10n.tr.text("nullProfileDesc")
            illustration: Component { ProfileEmptyIllustration {} }
        }
    }

    CommonFlickable {
        id: flick
        anchors.fill: parent
        visible: page.profiles.length > 0
        contentHeight: grid.contentHeight + 16 + 88
        // The position the user left is taken back once the cards are tall enough to hold it
        // (the list may arrive after the page opens); a scroll of the user's own ends the wait.
        property bool _restoring: typeof ScrollPositions.saved("profiles") === "number"
        function _restore() {
            const saved = ScrollPositions.saved("profiles")
            if (!_restoring || typeof saved !== "number")
                return
            if (contentHeight - height >= saved || (page.profiles.length > 0 && saved <= 0)) {
                contentY = saved
                _restoring = false
            }
        }
        onContentHeightChanged: _restore()
        onHeightChanged: _restore()
        onMovementStarted: _restoring = false
        onContentYChanged: if (!_restoring) ScrollPositions.save("profiles", contentY)
        CommonGrid {
            id: grid
            objectName: "profilesGrid"
            x: 16
            y: 16
            width: flick.width - 32
            crossAxisCount: page.profilesState ? page.profilesState.columns : 1
            mainAxisSpacing: Theme.mAp(14)
            crossAxisSpacing: Theme.mAp(14)
            Repeater {
                id: cards
                model: page.profiles
                delegate: GridItem {
                    id: cell
                    required property var modelData
                    readonly property alias card: card
                    crossAxisCellCount: 1
                    ProfileItem {
                        id: card
                        profile: cell.modelData
                        currentProfileId: page.profilesState.currentProfileId
                        now: page.now
                        onSelect: id => page.profilesState.select(id)
                        onEditRequested: page._handleShowEditExtendPage(profile)
                        onPreviewRequested: page._handlePreview(profile)
                        onSyncRequested: page.profilesState.syncProfile(profile.id)
                        onOverrideRequested: page._handlePushGenProfilePage(profile)
                        onCopyLinkRequested: page._handleCopyLink(profile)
                        onExportRequested: page._handleExportFile(profile)
                        onDeleteRequested: page._handleDeleteProfile(profile)
                    }
                }
            }
        }
    }

    Component {
        id: addSheet
        AdaptiveSheetScaffold {
            id: addScaffold
            property var host: null
            title: L10n.tr.text("addProfile")
            AddProfileView { width: parent ? parent.width : 0; host: addScaffold.host }
        }
    }
    Component {
        id: editSheet
        AdaptiveSheetScaffold {
            id: sheet
            property string profileId
            property var host: null
            title: L10n.tr.text("edit")
            EditProfileView { anchors.fill: parent; profileId: sheet.profileId; host: sheet.host }
        }
    }
    Component {
        id: reorderSheet
        ReorderProfilesSheet {}
    }
    Component {
        id: previewPage
        PreviewProfilePage {}
    }
}
