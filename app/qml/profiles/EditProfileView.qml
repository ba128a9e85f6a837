import QtQuick
import Quenzit

// The edit form of one profile: its name and, for a profile with a URL, the URL, the auto-update
// switch and the interval in minutes; the configuration file's size and age with Edit (the code
// editor) and Upload. The form is validated only when saving. While new content waits, leaving
// asks whether to save it. Every close has the current profile applied again.
// `model` is an EditProfileModel (the gallery hands in a stand-in); `closePage(result)` closes
// the page (the nearest sheet or navigator by default).
CommonPopScope {
    id: root
    objectName: "editProfileView"

    property string profileId
    property QtObject model: EditProfileModel { profileId: root.profileId }
    property var host: null
    property var navigator: null
    property var closePage: result => ContextShortcuts.safeNestedPop(root, result === undefined ? null : result)
    property var now: () => Date.now()

    readonly property alias nameField: nameField
    readonly property alias urlField: urlField
    readonly property alias intervalField: intervalField
    readonly property alias saveButton: saveButton
    property bool _validated: false
    property bool _closing: false
    property var _editorPage: null
    property var _pendingVerdict: null

    implicitWidth: 400
    implicitHeight: 600

    function _navigator() {
        return navigator ? navigator : ContextShortcuts.nearest(root, "baseNavigator")
    }
    function _ask(text, title) {
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (!target || typeof target.showMessage !== "function")
            return Promise.resolve(null)
        return target.showMessage(text, title === undefined ? L10n.tr.text("tip") : title, true)
    }

    readonly property string nameError: _validated ? ProfileRules.nameMessage(nameField.text) : ""
    readonly property string urlError: _validated && model.hasUrl ? ProfileRules.urlMessage(urlField.text) : ""
    readonly property string intervalError: _validated && model.hasUrl && model.autoUpdate
        ? ProfileRules.intervalMessage(intervalField.text) : ""

    function _formValid() {
        _validated = true
        return nameError === "" && urlError === "" && intervalError === ""
    }

    // Back: with content waiting, ask whether to save it.
    confirmPop: () => {
        if (!model.hasPendingContent)
            return true
        _handleBack()
        return false
    }

    function _handleBack() {
        return _ask(L10n.tr.text("fileIsUpdate")).then(answer => {
            if (answer === true)
                return _handleConfirm()
            _close(null)
        })
    }

    function _close(result) {
        if (_closing)
            return
        _closing = true
        closePage(result)
    }
    Component.onDestruction: model.close()

    function _setAutoUpdate(value) {
        if (model.autoUpdate !== value)
            model.autoUpdate = value
    }

    // Saves; answers a promise that settles once the form has stored, or stays open.
    function _handleConfirm() {
        if (!_formValid())
            return Promise.resolve(false)
        const asked = model.asksToDisableAutoUpdate
            ? _ask(L10n.tr.text("profileHasUpdate")).then(answer => answer === true)
            : Promise.resolve(false)
        return asked.then(disable => new Promise(resolve => {
            const finished = (closes, rejection) => {
                model.saveFinished.disconnect(finished)
                if (rejection.length > 0)
                    _ask(rejection)
                if (closes)
                    _close(true)
                resolve(closes)
            }
            model.saveFinished.connect(finished)
            model.save(disable)
        }))
    }

    function _uploadProfileFile() {
        model.upload()
    }

    // The kernel's verdict on an editor text; a promise of the message ("" accepted).
    function _verdict(text) {
        return new Promise(resolve => {
            const done = message => {
                model.editorVerdict.disconnect(done)
                resolve(message)
            }
            model.editorVerdict.connect(done)
            model.validateEditorText(text)
        })
    }

    function _handleSaveEdit(page, text) {
        return _verdict(text).then(message => {
            if (message.length > 0) {
                _ask(message)
                return
            }
            const target = _navigator()
            if (target && page && target.currentItem === page)
                target.popPage(text)
        })
    }

    function _editProfileFile() {
        const content = model.editorText()
        if (content === null || content === undefined)
            return Promise.resolve(null)
        const target = _navigator()
        if (!target)
            return Promise.resolve(null)
        const title = model.editorTitle
        const opened = target.pushPage(editorComponent, {
            title: title,
            content: content,
            languages: ["yaml"],
            titleEditable: false,
            supportRemoteDownload: false,
            saveCallback: (page, pageTitle, text) => root._handleSaveEdit(page, text),
            popCallback: (page, pageTitle, text) => {
                if (text === model.cachedText)
                    return true
                return root._ask(L10n.tr.text("hasCacheChange"), title).then(answer => {
                    if (answer !== true)
                        return true
                    root._handleSaveEdit(page, text)
                    return false
                })
            }
        })
        return opened.then(text => {
            if (typeof text === "string")
                model.acceptEditorText(text)
            return text
        })
    }

    Component { id: editorComponent; EditorPage {} }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.height + 72
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 24

            Column {
                width: parent.width
                spacing: 4
                CommonTextField {
                    id: nameField
                    objectName: "nameField"
                    width: parent.width
                    labelText: L10n.tr.text("name")
                    text: root.model.label
                    onTextEdited: root.model.label = text
                    onAccepted: if (urlField.visible) urlField.forceActiveFocus()
                }
                FieldError { text: root.nameError }
            }

            Column {
                width: parent.width
                spacing: 4
                visible: root.model.hasUrl
                CommonTextField {
                    id: urlField
                    objectName: "urlField"
                    width: parent.width
                    labelText: L10n.tr.text("url")
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    text: root.model.url
                    onTextEdited: root.model.url = text
                }
                FieldError { text: root.urlError }
            }

            ListItem {
                objectName: "autoUpdateItem"
                visible: root.model.hasUrl
                width: parent.width
                padding: ({ left: 0, right: 0, top: 0, bottom: 0 })
                title: L10n.tr.text("autoUpdate")
                delegate: SwitchRowDelegate { value: root.model.autoUpdate; onChanged: value => root._setAutoUpdate(value) }
            }

            Column {
                width: parent.width
                spacing: 4
                visible: root.model.hasUrl && root.model.autoUpdate
                CommonTextField {
                    id: intervalField
                    objectName: "intervalField"
                    width: parent.width
                    labelText: L10n.tr.text("autoUpdateInterval")
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    text: root.model.intervalText
                    onTextEdited: root.model.intervalText = text
                }
                FieldError { text: root.intervalError }
            }

            Item {
                objectName: "fileRow"
                width: parent.width
                height: fileColumn.height
                visible: opacity > 0
                opacity: root.model.hasFileInfo ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Column {
                    id: fileColumn
                    width: parent.width
                    spacing: 8
                    Text {
                        text: L10n.tr.text("profile")
                        font: Theme.titleMedium
                        color: Theme.onSurface
                    }
                    Text {
                        objectName: "fileDesc"
                        width: parent.width
                        text: root.model.hasFileInfo ? ProfileRules.sizeText(root.model.fileSize) + "  \u00B7  "
                            + root._ago(root.model.fileModified) : ""
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                        elide: Text.ElideRight
                    }
                    Row {
                        spacing: 12
                        CommonChip {
                            objectName: "editChip"
                            label: L10n.tr.text("edit")
                            avatar: "edit"
                            onPressed: root._editProfileFile()
                        }
                        CommonChip {
                            objectName: "uploadChip"
                            label: L10n.tr.text("upload")
                            avatar: "upload"
                            onPressed: root._uploadProfileFile()
                        }
                    }
                }
            }
        }
    }

    function _ago(moment) {
        const ago = WidgetRules.timeAgo(moment, now())
        return ago.key === "justNow" ? L10n.tr.text("justNow") : L10n.tr.plural(ago.key, ago.count)
    }

    component FieldError: Text {
        objectName: "fieldError"
        visible: text.length > 0
        width: parent ? parent.width : 0
        leftPadding: 16
        font: Theme.bodySmall
        color: Theme.error
        wrapMode: Text.Wrap
    }

    CommonFloatingActionButton {
        id: saveButton
        objectName: "saveButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "save"
        label: L10n.tr.text("save")
        onClicked: root._handleConfirm()
    }
}
