import QtQuick
import Quenzit

// The full-page text editor for configuration and script text. It neither loads nor stores
// anything: its opener gives the text (`content`, null while it is still loading) and decides
// what saving (`saveCallback(page, title, text)`; none makes the page read-only) and leaving
// (`popCallback(page, title, text)` answering a Boolean or a promise of one) mean.
CommonPopScope {
    id: root
    objectName: "editorPage"

    property string title
    property var content: null
    // Highlighting modes: "yaml", "javascript", "json"; the first one colours the text.
    property var languages: ["yaml"]
    property bool titleEditable: false
    property bool supportRemoteDownload: false
    property var saveCallback: null
    property var popCallback: null
    property string pageKey

    // Whether the view is mobile-sized (the find panel's two rows).
    property bool isMobileView: ViewRules.isMobileView(width)
    // Opens a dialog and answers a promise of the value it closes with.
    property var showDialog: (component, properties) => {
        const window = root.Window.window
        return window && typeof window.showCommonDialog === "function"
            ? window.showCommonDialog(component, properties) : Promise.resolve(null)
    }
    // Shows a transient notice.
    property var showNotifier: text => ContextShortcuts.showNotifier(root, text)
    // Where imports come from.
    property QtObject importer: EditorImport {}

    // Fixed when the page starts.
    readonly property bool readOnly: _readOnly
    // The whole text, folded lines included. Read on demand: nothing binds to it, so typing does
    // not copy the text on every key.
    readonly property alias text: codeView.text
    readonly property string titleText: titleField.text
    readonly property bool loading: content === null || content === undefined
    // The document keeps the comparison with the opened text up to date as edits come, without
    // reading the whole text on every key.
    readonly property bool canSave: !readOnly && (codeView.document.edited || titleField.text !== _openedTitle)
    readonly property alias codeView: codeView
    readonly property alias document: codeView.document
    readonly property alias findController: findController
    readonly property alias findPanel: findPanel
    readonly property alias titleField: titleField
    readonly property alias selectionMenu: selectionMenu
    readonly property alias saveButton: saveButton
    readonly property alias menuBox: menuBox
    readonly property var menuItems: _menuItems()

    property bool _readOnly: false
    property var _openedContent: null
    property string _openedTitle
    property var _shownContent: null
    property var _pending: ({})

    confirmPop: () => {
        if (typeof root.popCallback !== "function")
            return true
        return Promise.resolve(root.popCallback(root, titleField.text, root.text)).then(answer => answer === true)
    }

    Component.onCompleted: {
        _readOnly = typeof saveCallback !== "function"
        _openedContent = content
        _openedTitle = title
        titleField.text = title
        _shownContent = content
        codeView.setText(loading ? "" : content)
        codeView.document.setOpenedText(content)
    }
    // Late content: once the opener gives a different text, it replaces the editor's at once,
    // with nothing to undo.
    onContentChanged: Qt.callLater(_takeContent)
    function _takeContent() {
        if (content === null || content === undefined || content === _shownContent)
            return
        _shownContent = content
        codeView.document.replaceAll(content)
        codeView.document.clearHistory()
    }

    function save() {
        if (canSave)
            saveCallback(root, titleField.text, root.text)
    }
    function openFind() {
        findController.open()
    }
    function undo() {
        codeView.undo()
    }
    function redo() {
        codeView.redo()
    }
    // Replaces the whole text as one change that undo takes back.
    function replaceText(text) {
        codeView.document.replaceAll(text)
    }
    function importFromUrl() {
        return showDialog(importDialog, { validate: text => root.importer.urlError(text) }).then(url => {
            if (typeof url !== "string" || url.length === 0)
                return
            _await(root.importer.fetchUrl(url))
        })
    }
    function importFromFile() {
        _await(root.importer.pickFile())
    }
    function _await(id) {
        const pending = Object.assign({}, _pending)
        pending[id] = true
        _pending = pending
    }
    function _settle(id) {
        if (!_pending[id])
            return false
        const pending = Object.assign({}, _pending)
        delete pending[id]
        _pending = pending
        return true
    }
    function _menuItems() {
        const items = [
            { label: L10n.tr.text("search"), icon: "search", onPressed: () => root.openFind() },
            { label: L10n.tr.text("undo"), icon: "undo", onPressed: codeView.document.canUndo ? () => root.undo() : null },
            { label: L10n.tr.text("redo"), icon: "redo", onPressed: codeView.document.canRedo ? () => root.redo() : null },
        ]
        if (supportRemoteDownload && !readOnly) {
            items.push({
                label: L10n.tr.text("externalFetch"),
                icon: "file_download",
                subItems: [
                    { label: L10n.tr.text("importUrl"), onPressed: () => root.importFromUrl() },
                    { label: L10n.tr.text("importFile"), onPressed: () => root.importFromFile() },
                ]
            })
        }
        return items
    }

    Connections {
        target: root.importer
        function onTextReady(id, text) {
            if (root._settle(id))
                root.replaceText(text)
        }
        // The text stays as it was; the user learns why.
        function onFailed(id, message) {
            if (root._settle(id))
                root.showNotifier(message)
        }
        function onCancelled(id) {
            root._settle(id)
        }
    }

    Component {
        id: importDialog
        ImportUrlDialog {}
    }

    FindController {
        id: findController
        document: codeView.document
        noneText: L10n.tr.text("none")
        // Only the user's own search selects a match; an edit leaves the cursor where it is.
        onCurrentMoved: if (hasResult) root._showMatch()
    }
    function _showMatch() {
        // A match inside a fold opens it.
        const start = codeView.document.reveal(findController.currentStart)
        const end = codeView.document.reveal(findController.currentEnd)
        codeView.editor.select(start, end)
        codeView.reveal(start)
    }

    Shortcut {
        sequence: StandardKey.Find
        onActivated: root.openFind()
    }

    CommonScaffold {
        id: scaffold
        anchors.fill: parent
        appBar: Component {
            Rectangle {
                color: Theme.surface
                // The way back that every page lying over another shows; leaving asks the
                // opener first.
                Row {
                    id: leading
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    CommonIconButton {
                        objectName: "appBarBack"
                        visible: scaffold.backButton
                        iconName: "arrow_back"
                        iconColor: Theme.onSurfaceVariant
                        onClicked: scaffold.goBack()
                    }
                }
                Item {
                    id: titleSlot
                    anchors.left: leading.right
                    anchors.leftMargin: 12
                    anchors.right: actionRow.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    height: titleField.implicitHeight
                    Component.onCompleted: titleField.parent = titleSlot
                }
                GenActions {
                    id: actionRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    Component.onCompleted: {
                        saveButton.parent = actionRow
                        menuBox.parent = actionRow
                    }
                }
            }
        }

        FindPanel {
            id: findPanel
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            findController: findController
            isMobileView: root.isMobileView
        }
        CodeView {
            id: codeView
            anchors.top: findPanel.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            readOnly: root.readOnly
            language: root.languages.length > 0 ? root.languages[0] : ""
            fontPixelSize: Theme.ap(Theme.bodyLarge.pixelSize)
            onContextMenuRequested: (x, y) => {
                const point = codeView.editor.mapToItem(root, x, y)
                selectionMenu.show(point.x, point.y)
            }
        }
        // The loading cover while the text is on its way.
        FadeBox {
            anchors.fill: parent
            childKey: root.loading
            child: root.loading ? loadingCover : null
        }
    }

    Component {
        id: loadingCover
        Rectangle {
            objectName: "loadingCover"
            width: scaffold.width
            height: scaffold.height
            color: Theme.surface
            CommonCircleLoading {
                anchors.centerIn: parent
                maxWidth: 200
                maxHeight: 200
            }
        }
    }

    SelectionMenu {
        id: selectionMenu
        anchors.fill: parent
        z: 10
        editor: codeView.editor
        view: codeView
        document: codeView.document
        readOnly: root.readOnly
    }

    // The app bar's parts live here so the page can reach them by id; the bar takes them in.
    CommonTextField {
        id: titleField
        objectName: "titleField"
        width: parent ? parent.width : 0
        background: NoInputBorder {}
        font: Theme.titleLarge
        placeholderText: L10n.tr.text("unnamed")
        maximumLength: 20
        enabled: root.titleEditable
    }
    CommonIconButton {
        id: saveButton
        objectName: "saveButton"
        visible: !root.readOnly
        iconName: "save"
        enabled: root.canSave
        onClicked: root.save()
    }
    CommonPopupBox {
        id: menuBox
        objectName: "editorMenu"
        popup: CommonPopupMenu { items: root.menuItems }
        CommonIconButton {
            iconName: "more_vert"
            onClicked: menuBox.open(Qt.point(0, root.isMobileView ? 0 : 20))
        }
    }
}
