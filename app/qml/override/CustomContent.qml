import QtQuick
import Quenzit

// The custom mode of the override page: the entries to the profile's custom proxy groups and
// custom rules with their live numbers, and, while a custom list is empty and the configuration
// has entries of its kind, the offer to fill both lists from the configuration.
Item {
    id: root
    objectName: "customContent"

    property var host: null
    property QtObject pageController: null
    // The pages the entries push (the custom groups and rules lists); given by whoever has them.
    property var proxyGroupsPage: null
    property var rulesPage: null
    property QtObject containerHandle: null
    readonly property string profileId: idReader.profileId
    readonly property bool bannerShown: pageController ? pageController.bannerShown : false
    signal pushRequested(string page, string profileId)

    implicitHeight: entries.implicitHeight + (bannerShown ? banner.height + 24 : 0)

    ProfileIdReader { id: idReader; context: root }

    // The custom rules list unless the owner gives another page.
    Component.onCompleted: if (!rulesPage) rulesPage = customRulesPage
    Component {
        id: customRulesPage
        CustomRulesPage {
            host: root.host
            containerHandle: root.pageController ? root.pageController.containerHandle : null
        }
    }

    function _push(name, page, extra) {
        pushRequested(name, profileId)
        const navigator = ContextShortcuts.nearest(root, "baseNavigator")
        if (navigator && page)
            return navigator.pushPage(page, Object.assign({ profileId: root.profileId }, extra || {}))
        return Promise.resolve(null)
    }
    function handleToProxyGroupsView() {
        return _push("proxyGroups", proxyGroupsPage, { host: root.host, containerHandle: root.containerHandle })
    }
    function handleToRulesView() { return _push("rules", rulesPage) }

    function handleUseDefault() {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host)
            return Promise.resolve(false)
        return Promise.resolve(host.showMessage(L10n.tr.text("confirmOverwriteTip"), null, true)).then(answer => {
            if (answer === true && root.pageController)
                root.pageController.quickFill()
            return answer === true
        })
    }

    component CountCard: Rectangle {
        property var count: -1
        implicitWidth: Math.max(44, countText.implicitWidth + 16)
        implicitHeight: countText.implicitHeight + 8
        radius: 20
        color: Theme.secondaryContainer
        Text {
            id: countText
            anchors.centerIn: parent
            text: String(parent.count)
            font: Theme.labelLarge
            color: Theme.onSecondaryContainer
        }
    }

    Column {
        id: entries
        width: root.width
        InfoHeader {
            objectName: "customHeader"
            width: parent.width
            info: Info { label: L10n.tr.text("custom") }
        }
        MoreActionButton {
            objectName: "proxyGroupEntry"
            width: parent.width
            label: L10n.tr.text("proxyGroup")
            tapAction: () => root.handleToProxyGroupsView()
            trailing: Component {
                CountCard { objectName: "proxyGroupCount"; count: root.pageController ? root.pageController.proxyGroupCount : -1 }
            }
        }
        MoreActionButton {
            objectName: "ruleEntry"
            width: parent.width
            label: L10n.tr.text("rule")
            tapAction: () => root.handleToRulesView()
            trailing: Component {
                CountCard { objectName: "ruleCount"; count: root.pageController ? root.pageController.customRuleCount : -1 }
            }
        }
    }

    // At the foot of the free space below the entries.
    Rectangle {
        id: banner
        objectName: "quickFillBanner"
        visible: root.bannerShown
        x: 12
        width: root.width - 24
        y: Math.max(entries.implicitHeight + 12, root.height - height - 12)
        height: bannerRow.implicitHeight + 24
        radius: 16
        color: Theme.surfaceContainer
        Row {
            id: bannerRow
            x: 16
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 32
            spacing: 12
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - fill.width - 12
                text: L10n.tr.text("configDataDetected")
                font: Theme.bodyMedium
                color: Theme.onSurface
                wrapMode: Text.Wrap
            }
            CommonFilledButton {
                id: fill
                objectName: "quickFillButton"
                tonal: true
                text: L10n.tr.text("quickFill")
                onClicked: root.handleUseDefault()
            }
        }
    }
}
