import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quenzit

// The member list of the group under edit (`field` "proxies", or "use" for proxy providers) with
// its include-all switch, inside the group editor's sheet. `editorScope` is the sheet's scope
// (anything with a `handle`); the profile id comes from `profileId` or the ProfileIdProvider above.
// Rows removed wait while they leave (400 ms) and are committed together 450 ms after the last
// one; leaving the page commits what still waits.
AdaptiveSheetScaffold {
    id: root

    property string field: "proxies"
    property var editorScope: null
    property string profileId: _profileLookup.found ? _profileLookup.found.profileId : ""
    property var host: null
    // The add page pushed by the header's button.
    property url addPage: field === "proxies" ? Qt.resolvedUrl("AddProxiesPage.qml")
                                              : Qt.resolvedUrl("AddProxyProvidersPage.qml")

    readonly property bool providers: field === "use"
    readonly property QtObject editor: _editor
    property QtObject _editor: null
    readonly property var rows: _editor ? _editor.rows : []
    readonly property var names: _editor ? _editor.names : []
    readonly property var pending: _editor ? _editor.pendingRemovals : []

    // The nearest ProfileIdProvider's id when none is given.
    readonly property InheritedLookup _profileLookup: InheritedLookup { context: root; marker: "profileIdProvider" }

    objectName: providers ? "editProxyProvidersPage" : "editProxiesPage"
    title: L10n.tr.text("editProxy")

    function _makeEditor() {
        if (_editor || !editorScope || !editorScope.handle || profileId.length === 0)
            return
        _editor = editorScope.handle.memberListEditor(field, profileId)
    }
    onEditorScopeChanged: _makeEditor()
    onProfileIdChanged: _makeEditor()
    Component.onCompleted: _makeEditor()
    // Whatever still waits is committed as the page goes, while the group's scope exists.
    function leave() { if (_editor) _editor.leave() }
    StackView.onRemoved: leave()
    Component.onDestruction: leave()

    function _showMessage(text, cancelable) {
        const target = root.host ? root.host : root.Window.window
        if (target && target.showMessage)
            target.showMessage(text, null, cancelable)
    }
    function toAddPage() {
        const navigator = ContextShortcuts.nearest(root, "baseNavigator")
        if (navigator)
            navigator.pushPage(addPage, { editorScope: root.editorScope, profileId: root.profileId, host: root.host })
    }

    Flickable {
        id: flick
        objectName: "memberEditScroll"
        anchors.fill: parent
        implicitHeight: root.presentation === "bottomSheet" && root.Window.window
            ? root.Window.window.height * 0.85 : 0
        contentHeight: Math.max(column.height, height + 1)
        boundsBehavior: Flickable.DragAndOvershootBounds
        interactive: list.dragIndex < 0
        clip: true

        Column {
            id: column
            width: flick.width

            Item { width: 1; height: (root.provider ? ContextShortcuts.sheetTopPadding(root) : 10) + 8 }

            CommonCard {
                objectName: "includeAllCard"
                type: "filled"
                // A card without a tap action is disabled with all it holds (the switch and the
                // info button); a tap on it toggles, as one on the row does.
                tapAction: () => { if (root._editor) root._editor.toggleIncludeAll() }
                x: 16
                width: parent.width - 32
                ListItem {
                    id: includeRow
                    objectName: "includeAllRow"
                    width: parent.width
                    host: root.host
                    // The title is followed by a small info button, so it is drawn as the leading part.
                    leading: Component {
                        Row {
                            spacing: 4
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: L10n.tr.text(root.providers ? "includeAllProxyProviders" : "includeAllProxies")
                                font: Theme.bodyLarge
                                color: Theme.onSurface
                            }
                            CommonMinIconButtonTheme {
                                anchors.verticalCenter: parent.verticalCenter
                                CommonIconButton {
                                    objectName: "includeAllTipButton"
                                    iconName: "info_outline"
                                    onClicked: root._showMessage(L10n.tr.text(root.providers
                                        ? "includeAllProxyProvidersTip" : "includeAllProxiesTip"), false)
                                }
                            }
                        }
                    }
                    delegate: SwitchRowDelegate {
                        value: root._editor ? root._editor.includeAll : false
                        onChanged: () => { if (root._editor) root._editor.toggleIncludeAll() }
                    }
                }
            }

            Item { width: 1; height: 8 }

            InfoHeader {
                width: parent.width
                info: Info { label: L10n.tr.text(root.providers ? "proxyProviders" : "proxies") }
                CommonFilledButton {
                    objectName: "addMembersButton"
                    tonal: true
                    text: L10n.tr.text("add")
                    onClicked: root.toAddPage()
                }
            }

            NullStatus {
                objectName: "membersEmpty"
                visible: root.names.length === 0
                width: parent.width
                height: visible ? Math.max(240, flick.height - y - 16) : 0
                label: L10n.tr.text(root.providers ? "proxyProvidersEmpty" : "proxiesEmpty")
                illustration: Component { DataEmptyIllustration {} }
            }

            ListView {
                id: list
                objectName: "memberList"
                visible: root.names.length > 0
                x: 16
                width: parent.width - 32
                height: contentHeight
                interactive: false
                model: root.rows
                property int dragIndex: -1
                property int dropIndex: -1

                delegate: Item {
                    id: slot
                    required property var modelData
                    required property int index
                    readonly property string name: modelData.name
                    objectName: "memberRow_" + name
                    width: list.width
                    height: dismissible.height

                    ExternalDismissible {
                        id: dismissible
                        width: parent.width
                        dismiss: root.pending.indexOf(slot.name) >= 0
                        effect: ExternalDismissibleEffect.normal
                        onDismissed: if (root._editor) root._editor.realRemove()
                        opacity: list.dragIndex === slot.index ? 0 : 1

                        ItemPositionProvider {
                            width: parent.width
                            height: memberRow.implicitHeight
                            position: ListRules.visualPosition(slot.index, root.names, root.pending)
                            MemberRow {
                                id: memberRow
                                width: parent.width
                                entry: slot.modelData
                                providers: root.providers
                                host: root.host
                                onRemove: if (root._editor) root._editor.remove(slot.name)
                            }
                        }
                    }
                    // The handle starts a drag after a long press.
                    MouseArea {
                        objectName: "dragHandle"
                        anchors.right: parent.right
                        width: 48
                        height: parent.height
                        pressAndHoldInterval: 300
                        onPressAndHold: {
                            list.dragIndex = slot.index
                            list.dropIndex = slot.index
                            proxy.y = slot.y
                            proxy.entry = slot.modelData
                        }
                        onPositionChanged: mouse => {
                            if (list.dragIndex !== slot.index)
                                return
                            const point = mapToItem(list, mouse.x, mouse.y)
                            proxy.y = point.y - slot.height / 2
                            const at = list.indexAt(10, point.y)
                            list.dropIndex = at < 0 ? (point.y < 0 ? 0 : list.count) : (at > slot.index ? at + 1 : at)
                        }
                        onReleased: {
                            if (list.dragIndex !== slot.index)
                                return
                            const from = list.dragIndex
                            const to = list.dropIndex
                            list.dragIndex = -1
                            proxy.entry = null
                            if (to !== from && to !== from + 1 && root._editor)
                                root._editor.reorder(from, to)
                        }
                    }
                }

                CommonProxyDecorator {
                    id: proxy
                    property var entry: null
                    visible: entry !== null
                    width: list.width
                    animation: visible ? 1 : 0
                    z: 10
                    MemberRow {
                        width: list.width
                        entry: proxy.entry ? proxy.entry : ({ name: "", subtitle: null, valid: true })
                        providers: root.providers
                    }
                }
            }

            Item { width: 1; height: 16 }
        }
    }
}
