import QtQuick
import Quenzit

// The DNS page: the fixed title "DNS" and one action, Reset, which after confirmation puts the
// default DNS section back in one write (the override flag stays as it is). Dialogs open on
// `host`, by default the window.
BaseScaffold {
    id: page
    objectName: "dnsView"

    property var holders: null
    property var host: null
    readonly property alias list: list

    title: "DNS"

    SettingField {
        id: defaults
        registry: page.holders
        field: "patchClashConfigProvider.dnsIsDefault"
    }

    function _dialogHost() {
        return host ? host : (page.Window.window ? page.Window.window : null)
    }

    // Resolves true when the default section was stored.
    function reset() {
        const target = _dialogHost()
        if (!target || typeof target.showMessage !== "function")
            return Promise.resolve(false)
        return target.showMessage(L10n.tr.text("resetTip"), L10n.tr.text("reset"), true)
            .then(confirmed => confirmed === true && defaults.write(true))
    }

    actions: [
        CommonIconButton {
            objectName: "resetAction"
            iconName: "replay"
            CommonToolTip { text: L10n.tr.text("reset"); visible: parent.hovered }
            onClicked: page.reset()
        }
    ]

    DnsListView {
        id: list
        anchors.fill: parent
        holders: page.holders
        host: page.host
    }
}
