import QtQuick
import Quenzit

// The three ways to add a profile: a QR code image, a local file or a URL typed into a dialog.
// The add flows run on without being waited for; they close this chooser themselves once they
// have a source. `actions` does the adding (the add flows of the app by default); the URL dialog
// opens on `host`, by default the window.
Column {
    id: root
    objectName: "addProfileView"

    property QtObject actions: ProfileAddActions {}
    property var host: null

    readonly property url inputDialog: Qt.resolvedUrl("../widgets/InputDialog.qml")

    function _toScan() {
        actions.addFromQrCode()
    }
    function _handleAddProfileFormFile() {
        actions.addFromFile()
    }
    function _handleAddProfileFormURL(url) {
        actions.addFromUrl(url)
    }
    // Answers a promise of the text submitted, or null when the dialog was cancelled.
    function _toAdd() {
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (!target || typeof target.showCommonDialog !== "function")
            return Promise.resolve(null)
        return target.showCommonDialog(inputDialog, {
            title: L10n.tr.text("importFromURL"),
            value: "",
            labelText: L10n.tr.text("url"),
            autovalidateMode: "onUnfocus",
            validator: text => ProfileRules.addUrlMessage(text) || null
        }).then(url => {
            if (typeof url === "string" && url.length > 0)
                root._handleAddProfileFormURL(url)
            return url
        })
    }

    component Icon: CommonIcon { size: 24; color: Theme.onSurfaceVariant }

    ListItem {
        objectName: "qrcodeItem"
        width: root.width
        tileTitleAlignment: "center"
        title: L10n.tr.text("qrcode")
        subtitle: L10n.tr.text("qrcodeDesc")
        leading: Component { Icon { name: "qr_code" } }
        onTap: () => root._toScan()
    }
    ListItem {
        objectName: "fileItem"
        width: root.width
        tileTitleAlignment: "center"
        title: L10n.tr.text("file")
        subtitle: L10n.tr.text("fileDesc")
        leading: Component { Icon { name: "upload_file" } }
        onTap: () => root._handleAddProfileFormFile()
    }
    ListItem {
        objectName: "urlItem"
        width: root.width
        tileTitleAlignment: "center"
        title: L10n.tr.text("url")
        subtitle: L10n.tr.text("urlDesc")
        leading: Component { Icon { name: "cloud_download" } }
        onTap: () => root._toAdd()
    }
}
