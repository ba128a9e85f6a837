import QtQuick
import Quenzit

// A profile's custom rules in their stored order, the order they take in the profile's kernel
// configuration: added and edited one at a time in the rule editor sheet, reordered by dragging
// a row after a long press, and deleted as a selection after confirmation. Rows whose target (or
// sub-rule) the profile no longer offers are marked invalid. Only the rows in view are made, so
// long lists open as fast as short ones.
BaseScaffold {
    id: root
    objectName: "customRulesPage"

    property string profileId
    property var host: null
    property QtObject containerHandle: null
    readonly property QtObject controller: containerHandle ? containerHandle.ruleList() : ownController
    readonly property alias list: list
    // The editor sheet last opened (for tests and the gallery); null once it is closed.
    property Item editorSheet: null

    title: L10n.tr.text("rule")

    RuleListController { id: ownController }
    Binding { target: root.controller; property: "custom"; value: true }
    Binding { target: root.controller; property: "profileId"; value: root.profileId }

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

    // Opens the editor for `rule` (a rule map of the list) or, without one, for a new rule. The
    // page does not wait: the saved rule reaches the list through the profile's custom rules.
    function handleAddOrUpdate(rule) {
        const opened = Sheets.showSheet(root, editorComponent, {
            maxWidth: Infinity,
            isScrollControlled: true,
            backgroundColor: "transparent",
            properties: {
                profileId: root.profileId,
                initialRule: rule ? root.controller.ruleJson(rule) : "",
                containerHandle: root.containerHandle,
                host: root.host
            }
        })
        Promise.resolve(opened).then(() => root.editorSheet = null)
    }

    // The sheet reports itself once it is made.
    function _sheetOpened(sheet) { root.editorSheet = sheet }

    Component {
        id: editorComponent
        AddOrEditRuleSheet { Component.onCompleted: root._sheetOpened(this) }
    }

    actions: [
        CommonMinIconButtonTheme {
            visible: root.controller.selecting
            CommonIconButton {
                objectName: "deleteButton"
                iconName: "delete"
                onClicked: root.handleDelete()
            }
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
                tonal: true
                text: L10n.tr.text("add")
                onClicked: root.handleAddOrUpdate(null)
            }
        }
    ]

    NullStatus {
        objectName: "emptyRules"
        anchors.fill: parent
        visible: root.controller.count === 0
        label: L10n.tr.text("ruleEmpty")
        illustration: Component { DataEmptyIllustration {} }
    }

    ListView {
        id: list
        objectName: "customRulesList"
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        topMargin: 12
        bottomMargin: 24
        visible: root.controller.count > 0
        clip: true
        model: root.controller.rules
        interactive: dragIndex < 0
        reuseItems: true
        cacheBuffer: 0

        property int dragIndex: -1
        property int dropIndex: -1
        property bool _justDropped: false
        readonly property real rowHeight: OverrideRules.ruleItemHeight(Theme.bodyLarge, Theme.bodyMedium)

        function _tapAllowed() { return dragIndex < 0 && !_justDropped }

        function startDrag(index, pointY) {
            dragIndex = index
            dropIndex = index
            proxy.rule = root.controller.ruleAt(index)
            _follow(pointY)
        }
        function _follow(pointY) {
            if (dragIndex < 0)
                return
            proxy.y = pointY - rowHeight / 2
            const at = indexAt(10, pointY + contentY)
            dropIndex = at < 0 ? (pointY < 0 ? 0 : count) : (at > dragIndex ? at + 1 : at)
        }
        function finishDrag() {
            if (dragIndex < 0)
                return
            const from = dragIndex
            const to = dropIndex
            dragIndex = -1
            proxy.rule = null
            _justDropped = true
            dropGuard.restart()
            if (to !== from && to !== from + 1)
                root.controller.move(from, to)
        }

        Timer { id: dropGuard; interval: 150; onTriggered: list._justDropped = false }

        delegate: Item {
            id: slot
            required property int index
            required property var rule
            required property string ruleId
            required property string kind
            required property string content
            required property var target
            required property bool invalid
            required property string statusColor

            objectName: "customRuleRow" + index
            width: list.width
            height: list.rowHeight

            ItemPositionProvider {
                anchors.fill: parent
                opacity: list.dragIndex === slot.index ? 0 : 1
                position: OverrideRules.position(slot.index, list.count)
                RuleItem {
                    id: ruleItem
                    objectName: "ruleItem"
                    anchors.fill: parent
                    host: root.host
                    rule: slot.rule
                    kind: slot.kind
                    content: slot.content
                    target: slot.target
                    invalid: slot.invalid
                    statusColor: slot.statusColor
                    isSelected: root.controller.selection.indexOf(slot.ruleId) >= 0
                    isSelecting: root.controller.selecting
                    onSelected: () => { if (list._tapAllowed()) root.controller.toggleSelected(slot.ruleId) }
                    onEdit: rule => { if (list._tapAllowed()) root.handleAddOrUpdate(rule) }
                }
            }
            // A long press on the row's card lifts it; the pointer carries it until release.
            Connections {
                target: ruleItem.row.card
                function onPressAndHold() {
                    const card = ruleItem.row.card
                    list.startDrag(slot.index, card.mapToItem(list, card.pressX, card.pressY).y)
                }
                function onPressYChanged() {
                    const card = ruleItem.row.card
                    if (list.dragIndex === slot.index)
                        list._follow(card.mapToItem(list, card.pressX, card.pressY).y)
                }
                function onPressedChanged() {
                    if (!ruleItem.row.card.pressed && list.dragIndex === slot.index)
                        list.finishDrag()
                }
            }
        }

        CommonProxyDecorator {
            id: proxy
            objectName: "dragProxy"
            property var rule: null
            visible: rule !== null
            width: list.width
            height: list.rowHeight
            animation: visible ? 1 : 0
            z: 10
            ItemPositionProvider {
                anchors.fill: parent
                position: "startAndEnd"
                RuleItem {
                    anchors.fill: parent
                    rule: proxy.rule
                    kind: proxy.rule ? proxy.rule.ruleAction : ""
                    content: proxy.rule ? (proxy.rule.ruleAction === "RULE_SET" ? (proxy.rule.ruleProvider || "")
                                                                                 : (proxy.rule.content || "")) : ""
                    target: proxy.rule ? (proxy.rule.ruleAction === "SUB_RULE" ? proxy.rule.subRule
                                                                               : proxy.rule.ruleTarget) : null
                }
            }
        }
    }

    CommonScrollBar {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        controller: list
    }
}
