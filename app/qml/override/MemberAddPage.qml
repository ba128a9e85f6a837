import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quenzit

// Picks new members for the group under edit (`field` "proxies": basic strategies, custom groups
// and the configuration's proxies; "use": the configuration's proxy providers), never the group
// itself nor a current member. A tapped row fades away; the section's taps are committed together
// 350 ms after the last one, in tap order, and leaving the page commits what still waits.
AdaptiveSheetScaffold {
    id: root

    property string field: "proxies"
    property var editorScope: null
    property string profileId: _profileLookup.found ? _profileLookup.found.profileId : ""
    property var host: null

    readonly property bool providers: field === "use"
    readonly property QtObject editor: _editor
    property QtObject _editor: null
    readonly property var sections: _editor ? _editor.sections : []
    readonly property var pending: _editor ? _editor.pendingAdditions : ({})

    // The nearest ProfileIdProvider's id when none is given.
    readonly property InheritedLookup _profileLookup: InheritedLookup { context: root; marker: "profileIdProvider" }

    objectName: providers ? "addProxyProvidersPage" : "addProxiesPage"
    title: L10n.tr.text(providers ? "addProxyProviders" : "addProxies")

    function _makeEditor() {
        if (_editor || !editorScope || !editorScope.handle || profileId.length === 0)
            return
        _editor = editorScope.handle.memberListEditor(field, profileId)
    }
    onEditorScopeChanged: _makeEditor()
    onProfileIdChanged: _makeEditor()
    Component.onCompleted: _makeEditor()
    function leave() { if (_editor) _editor.leave() }
    StackView.onRemoved: leave()
    Component.onDestruction: leave()

    function headerText(kind) {
        switch (kind) {
        case "targets": return L10n.tr.text("basicStrategy")
        case "groups": return L10n.tr.text("proxyGroup")
        case "providers": return L10n.tr.text("proxyProviders")
        default: return L10n.tr.text("proxies")
        }
    }
    function pendingOf(kind) {
        const names = root.pending[kind]
        return names ? names : []
    }

    Item {
        anchors.fill: parent
        implicitHeight: root.presentation === "bottomSheet" && root.Window.window
            ? root.Window.window.height * 0.8 : 0

        NullStatus {
            objectName: "candidatesEmpty"
            anchors.fill: parent
            visible: root._editor !== null && root.sections.length === 0
            label: L10n.tr.text("noData")
            illustration: Component { DataEmptyIllustration {} }
        }

        Flickable {
            id: flick
            objectName: "candidateScroll"
            anchors.fill: parent
            visible: root.sections.length > 0
            contentHeight: Math.max(column.height, height + 1)
            clip: true

            Column {
                id: column
                width: flick.width

                Item { width: 1; height: root.provider ? ContextShortcuts.sheetTopPadding(root) : 10 }

                Repeater {
                    model: root.sections
                    delegate: Column {
                        id: section
                        required property var modelData
                        required property int index
                        readonly property string kind: modelData.kind
                        objectName: "section_" + kind
                        width: column.width

                        InfoHeader {
                            width: parent.width
                            info: Info { label: root.headerText(section.kind) }
                        }
                        Repeater {
                            model: section.modelData.rows
                            delegate: ExternalDismissible {
                                id: candidate
                                required property var modelData
                                required property int index
                                objectName: "candidate_" + modelData.name
                                x: 16
                                width: section.width - 32
                                effect: ExternalDismissibleEffect.resize
                                dismiss: root.pendingOf(section.kind).indexOf(modelData.name) >= 0

                                ItemPositionProvider {
                                    width: parent.width
                                    height: row.implicitHeight
                                    position: ListRules.visualPosition(candidate.index, section.modelData.names,
                                                                       root.pendingOf(section.kind))
                                    DecorationListItem {
                                        id: row
                                        width: parent.width
                                        title: candidate.modelData.name
                                        subtitle: candidate.modelData.subtitle === null
                                            || candidate.modelData.subtitle === undefined ? "" : candidate.modelData.subtitle
                                        trailing: Component {
                                            TonalIconButton {
                                                objectName: "addCandidateButton"
                                                iconName: "add"
                                                onClicked: if (root._editor) root._editor.add(candidate.modelData.name, section.kind)
                                            }
                                        }
                                    }
                                }
                            }
                        }
                        Item { width: 1; height: section.kind === "proxies" || section.kind === "providers" ? 0 : 8 }
                    }
                }

                Item { width: 1; height: 16 }
            }
        }
    }
}
