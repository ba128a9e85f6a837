import QtQuick
import Quenzit

// The global added rules: listed in their order, added and edited one at a time in the rule
// dialog, reordered by dragging, and deleted as a selection after confirmation. The selection is
// this screen's own; the first back empties it, the next one closes the screen.
CommonPopScope {
    id: root
    objectName: "addedRulesView"

    property var host: null
    property QtObject containerHandle: null
    readonly property QtObject controller: containerHandle ? containerHandle.ruleList() : ownController
    readonly property alias scaffold: scaffold
    readonly property alias ruleList: ruleList

    confirmPop: () => {
        if (root.controller.selecting) {
            root.controller.clearSelection()
            return false
        }
        return true
    }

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

    RuleListController { id: ownController }
    Binding { target: root.controller; property: "allowMatchTarget"; value: true }

    Component { id: ruleDialog; AddOrEditRuleDialog {} }

    BaseScaffold {
        id: scaffold
        anchors.fill: parent
        title: L10n.tr.text("addedRules")
        actions: [
            CommonIconButton {
                objectName: "deleteButton"
                visible: root.controller.selecting
                iconName: "delete"
                onClicked: root.handleDelete()
            },
            CommonMinFilledButtonTheme {
                visible: root.controller.selecting
                CommonFilledButton {
                    objectName: "selectAllButton"
                    text: L10n.tr.text("selectAll")
                    onClicked: root.controller.selectAll()
                }
            },
            CommonMinFilledButtonTheme {
                visible: !root.controller.selecting
                CommonFilledButton {
                    objectName: "addButton"
                    text: L10n.tr.text("add")
                    onClicked: root.handleAddOrUpdate(null)
                }
            }
        ]

        NullStatus {
            objectName: "emptyRules"
            anchors.fill: parent
            visible: root.controller.count === 0
            label: L10n.tr.format("nullTip", L10n.tr.text("rule"))
            illustration: Component { RuleEmptyIllustration {} }
        }
        CommonFlickable {
            anchors.fill: parent
            contentWidth: width
            visible: root.controller.count > 0
            interactive: !ruleList.dragging
            contentHeight: ruleList.implicitHeight + 32
            RuleItemList {
                id: ruleList
                objectName: "globalRulesList"
                x: 16
                y: 16
                width: parent.width - 32
                controller: root.controller
                host: root.host
                rowHeight: OverrideRules.ruleItemHeight(Theme.bodyLarge, Theme.bodyMedium)
                onEdit: rule => root.handleAddOrUpdate(rule)
            }
        }
    }
}
