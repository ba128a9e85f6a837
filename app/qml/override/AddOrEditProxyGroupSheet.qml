import QtQuick
import Quenzit

// The proxy group editor, opened by Sheets.showSheet (no width limit, scroll-controlled,
// transparent): a paged sheet whose first page is the form and whose further pages (the icon,
// member proxies and proxy providers editors) work on the same group in the sheet's editor
// scope. The group reaches the database only when saved.
//
// Leaving: back pops a page above the form without a question, else leaves the form; a tap
// beside the sheet first asks confirmExitWindow while a page is open above the form. Leaving
// the form closes at once when the group equals the one opened, else asks dataChangedSave:
// Confirm saves (a refused save keeps the sheet open), Cancel or a dismissal closes unsaved.
// Closing through ContextShortcuts.safeNestedPop (the close button, a save, a delete) asks
// nothing.
ProfileIdProvider {
    id: root
    objectName: "addOrEditProxyGroupSheet"

    property var host: null
    property QtObject containerHandle: null
    // The group the sheet starts from, as exact JSON (a new one: id -1, no name, Selector).
    property string initialGroup
    // The pages pushed above the form, each given { host, editorScope, profileId } (the scope
    // being where the group under edit lives).
    property var iconPage: Qt.resolvedUrl("IconEditPage.qml")
    property var proxiesPage: Qt.resolvedUrl("EditProxiesPage.qml")
    property var providersPage: Qt.resolvedUrl("EditProxyProvidersPage.qml")

    readonly property QtObject controller: containerHandle ? containerHandle.proxyGroupEditor() : ownController
    readonly property alias pagedSheet: paged
    readonly property Item form: paged.depth > 0 ? _form : null
    property Item _form: null
    property bool _disposed: false

    ProxyGroupEditController { id: ownController }
    Binding { target: root.controller; property: "profileId"; value: root.profileId }
    Binding {
        target: root.controller
        property: "current"
        value: editorScope.json
        when: editorScope.ready
    }
    Connections {
        target: editorScope
        function onReadyChanged() { root._takeOriginLater() }
    }

    // The group under edit, in a nested state container shared with the pages above the form.
    readonly property alias scope: editorScope
    ProxyGroupScope {
        id: editorScope
        containerHandle: root.containerHandle
        initial: root.initialGroup
        onFailed: console.warn("AddOrEditProxyGroupSheet: not a group:", root.initialGroup)
    }

    function _message(key) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        return host ? Promise.resolve(host.showMessage(L10n.tr.text(key), null, false)) : Promise.resolve(null)
    }
    function _ask(key) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        return host ? Promise.resolve(host.showMessage(L10n.tr.text(key), null, true)) : Promise.resolve(null)
    }

    // The group as opened is taken once, after the first frame with the scope ready.
    function _takeOriginLater() {
        if (editorScope.ready)
            Qt.callLater(() => { if (!root._disposed) root.controller.takeOrigin() })
    }
    Component.onCompleted: _takeOriginLater()
    Component.onDestruction: _disposed = true

    // Stores a changed group (JSON from the controller) in the scope.
    function apply(json) { editorScope.update(json) }

    function close() { paged.closeSheet(null) }

    function handlePop() {
        if (paged.canPop) {
            paged.closePage()
            return Promise.resolve(false)
        }
        return handleExit()
    }

    // A back request the sheet's route hears itself (Escape while the route holds the focus)
    // takes the same way as one the pages hear; without it the route would close unasked.
    function handleSheetBack() { handlePop() }

    function handleClose() {
        const go = paged.canPop ? _ask("confirmExitWindow") : Promise.resolve(true)
        return go.then(answer => {
            if (answer === true && !root._disposed)
                return root.handleExit()
            return false
        })
    }

    function handleExit() {
        if (!root.controller.changed) {
            close()
            return Promise.resolve(true)
        }
        return _ask("dataChangedSave").then(answer => {
            if (root._disposed)
                return false
            if (answer === true && !root.saveProxyGroup())
                return false
            root.close()
            return true
        })
    }

    // True when stored; otherwise the reason is shown and the sheet stays.
    function saveProxyGroup() {
        const outcome = root.controller.save()
        if (outcome === "")
            return true
        if (outcome === "proxyGroupNameEmpty" || outcome === "proxyGroupNameDuplicate")
            _message(outcome)
        return false
    }

    function handleSave() {
        if (saveProxyGroup())
            ContextShortcuts.safeNestedPop(root.form ? root.form : paged, null)
    }

    function handleDelete() {
        return _ask("confirmDeleteProxyGroup").then(answer => {
            if (answer !== true || root._disposed)
                return false
            root.controller.deleteOrigin()
            root.close()
            return true
        })
    }

    function chooseType() {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host)
            return Promise.resolve(null)
        return Promise.resolve(host.showCommonDialog(Qt.resolvedUrl("../widgets/OptionsDialog.qml"), {
            title: L10n.tr.text("proxyType"),
            options: root.controller.typeNames,
            value: root.controller.fields.type
        })).then(choice => {
            if (choice !== null && choice !== undefined && !root._disposed)
                root.apply(root.controller.withType(choice))
            return choice
        })
    }

    function _pageProperties(extra) {
        return Object.assign({ host: root.host, editorScope: editorScope, profileId: root.profileId }, extra || {})
    }

    // A text the icon editor returns, an empty one too, replaces the icon; a page popped without
    // a value (back) changes nothing.
    function editIcon() {
        return paged.openPage(root.iconPage, _pageProperties({ icon: root.controller.fields.icon })).then(result => {
            if (typeof result === "string" && !root._disposed)
                root.apply(root.controller.withText("icon", result))
            return result
        })
    }
    function editProxies() { return paged.openPage(root.proxiesPage, _pageProperties()) }
    function editProviders() { return paged.openPage(root.providersPage, _pageProperties()) }

    PagedSheet {
        id: paged
        anchors.fill: parent
        initialPage: formComponent
        onBack: () => root.handlePop()
        onOutsideTapped: root.handleClose()
    }

    Component {
        id: formComponent
        EditProxyGroupView {
            sheet: root
            Component.onCompleted: root._form = this
        }
    }
}
