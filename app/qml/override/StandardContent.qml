import QtQuick
import Quenzit

// The standard mode of the override page: the profile's added rules (added, edited, selected,
// deleted after confirmation, reordered by dragging) and the entry to the global rules switched
// on or off for this profile. The selection is this content's own; back empties it before it
// lets the page go.
CommonPopScope {
    id: root
    objectName: "standardContent"

    property var host: null
    property QtObject containerHandle: null
    readonly property string profileId: idReader.profileId
    readonly property QtObject controller: containerHandle ? containerHandle.ruleList() : ownController
    readonly property alias ruleList: ruleList

    implicitHeight: column.implicitHeight

    ProfileIdReader { id: idReader; context: root }
    // The content is made before the page reaches its navigator; register once it has.
    Component.onCompleted: Qt.callLater(root._register)

    RuleListController { id: ownController }
    Binding { target: root.controller; property: "profileId"; value: root.profileId }
    Binding { target: root.controller; property: "allowMatchTarget"; value: true }

    function handleAddOrUpdate(rule) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host || typeof host.showCommonDialog !== "function")
            return Promise.resolve(null)
        return Promise.resolve(host.showCommonDialog(ruleDialog, { rule: rule === undefined ? null : rule, host: host }))
            .then(result => {
                if (result)
                    root.controller.put(result)
                return result
            })
    }

    function handleDelete() {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host)
            return Promise.resolve(false)
        return Promise.resolve(host.showMessage(L10n.tr.format("deleteMultipTip", L10n.tr.text("rule")),
                                                L10n.tr.text("tip"), true)).then(answer => {
            if (answer === true)
                root.controller.deleteSelected()
            return answer === true
        })
    }

    function handleToEditGlobalAddedRules() {
        const navigator = ContextShortcuts.nearest(root, "baseNavigator")
        if (navigator)
            return navigator.pushPage(globalRulesPage, { profileId: root.profileId, host: root.host,
                                                         containerHandle: root.containerHandle })
        return Promise.resolve(null)
    }

    // Back: a selection is emptied first; otherwise this content closes the page itself.
    confirmPop: () => {
        if (root.controller.selecting) {
            root.controller.clearSelection()
            return false
        }
        const navigator = ContextShortcuts.nearest(root, "baseNavigator")
        if (navigator)
            navigator.popPage()
        return false
    }

    Component { id: ruleDialog; AddOrEditRuleDialog {} }
    Component { id: globalRulesPage; EditGlobalAddedRulesPage {} }

    Column {
        id: column
        width: root.width

        InfoHeader {
            objectName: "addedRulesHeader"
            width: parent.width
            info: Info { label: L10n.tr.text("addedRules") }
            CommonMinFilledButtonTheme {
                Row {
                    spacing: 8
                    TonalIconButton {
                        objectName: "deleteButton"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.controller.selecting
                        iconName: "delete"
                        onClicked: root.handleDelete()
                    }
                    CommonFilledButton {
                        objectName: "selectAllButton"
                        visible: root.controller.selecting
                        text: L10n.tr.text("selectAll")
                        onClicked: root.controller.selectAll()
                    }
                    CommonFilledButton {
                        objectName: "addButton"
                        visible: !root.controller.selecting
                        tonal: true
                        text: L10n.tr.text("add")
                        onClicked: root.handleAddOrUpdate(null)
                    }
                }
            }
        }
        RuleItemList {
            id: ruleList
            objectName: "addedRulesList"
            x: 16
            width: parent.width - 32
            controller: root.controller
            host: root.host
            rowHeight: OverrideRules.ruleItemHeight(Theme.bodyLarge, Theme.bodyMedium)
            onEdit: rule => root.handleAddOrUpdate(rule)
        }
        Item { width: 1; height: ruleList.count > 0 ? 8 : 0 }
        MoreActionButton {
            objectName: "globalRulesEntry"
            width: parent.width
            label: L10n.tr.text("controlGlobalAddedRules")
            tapAction: () => root.handleToEditGlobalAddedRules()
        }
    }
}
