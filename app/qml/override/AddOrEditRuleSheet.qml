import QtQuick
import QtQuick.Controls
import Quenzit

// The custom rule editor of one profile, opened by the custom rules list with Sheets.showSheet
// (no width limit, scroll-controlled, transparent): a paged sheet whose first page is the editor
// page and whose further pages are the selectors for the kind, the target, the rule set and the
// sub-rule. The rule under edit lives in the sheet's rule scope (RuleScope) and reaches the
// profile's custom rules only when saved.
//
// Leaving: the close control closes at once (changes are lost); a back request (system back,
// Escape, a tap on the barrier) pops an open selector page, else runs the exit check; a tap
// beside the sheet's surface asks first while a selector page is open, then runs the exit
// check. The exit check closes an unchanged rule at once and otherwise asks whether to save.
ProfileIdProvider {
    id: root
    objectName: "addOrEditRuleSheet"

    property var host: null
    property QtObject containerHandle: null
    // The rule the sheet starts from, as exact JSON; empty for a new rule.
    property string initialRule

    readonly property QtObject editor: _editor
    property QtObject _editor: null
    readonly property alias scope: editorScope
    readonly property alias pagedSheet: paged
    readonly property Item currentPage: paged.currentPage
    readonly property int depth: paged.depth
    readonly property bool selectorOpen: paged.canPop
    readonly property bool closed: _closed
    property bool _closed: false
    property bool _disposed: false

    // The editor works in the scope; it is made as soon as the scope is, before the pages.
    RuleScope {
        id: editorScope
        containerHandle: root.containerHandle
        initial: root.initialRule
        onReadyChanged: root._makeEditor()
        onFailed: console.warn("AddOrEditRuleSheet: not a rule:", root.initialRule)
    }
    Binding {
        target: root._editor
        property: "profileId"
        value: root.profileId
        when: root._editor !== null
    }

    function _makeEditor() {
        if (root._editor || !editorScope.ready)
            return
        const editor = editorScope.handle.customRuleEditor()
        editor.profileId = root.profileId
        root._editor = editor
        // The snapshot the exit check compares with: one frame after opening.
        Qt.callLater(() => { if (!root._disposed && root._editor) root._editor.takeOrigin() })
    }
    Component.onCompleted: _makeEditor()
    Component.onDestruction: _disposed = true

    function _ask(message) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (!host || typeof host.showMessage !== "function")
            return Promise.resolve(false)
        return Promise.resolve(host.showMessage(message, L10n.tr.text("tip"), true)).then(answer => answer === true)
    }
    function _tell(message) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (host && typeof host.showMessage === "function")
            host.showMessage(message, L10n.tr.text("tip"), false)
    }

    // Closes the whole sheet.
    function closeSheet() {
        if (_closed)
            return
        _closed = true
        paged.closeSheet(null)
    }

    // Checks and stores the rule; false (and the message shown, not awaited) when a check fails.
    function handleSaveRule() {
        const error = root._editor ? root._editor.save() : "unknown"
        if (error === "")
            return true
        _tell(L10n.tr.text(error))
        return false
    }

    function handleSave() {
        if (handleSaveRule())
            closeSheet()
    }

    function handleExit() {
        if (!root._editor || !root._editor.changed) {
            closeSheet()
            return Promise.resolve(true)
        }
        return _ask(L10n.tr.text("dataChangedSave")).then(answer => {
            if (root._closed || root._disposed)
                return false
            if (answer === true && !handleSaveRule())
                return false
            closeSheet()
            return true
        })
    }

    // A back request.
    function handlePop() {
        if (root._editor && root._editor.backStep(selectorOpen) === "popPage") {
            paged.closePage(null)
            return Promise.resolve(false)
        }
        return handleExit()
    }

    // A tap beside the sheet's surface.
    function handleClose() {
        if (!selectorOpen)
            return handleExit()
        return _ask(L10n.tr.text("confirmExitWindow")).then(answer => {
            if (answer !== true || root._closed || root._disposed)
                return false
            return handleExit()
        })
    }

    // The route's back requests (Escape, the barrier) come here instead of closing it.
    function handleSheetBack() { handlePop() }

    function _choose(component, apply) {
        return paged.openPage(component).then(value => {
            if (value !== null && value !== undefined && root._editor && !root._disposed)
                apply(String(value))
        })
    }
    function handleSelectedType() { return _choose(kindPage, value => root._editor.setKind(value)) }
    function handleSelectedTarget() { return _choose(targetPage, value => root._editor.setTarget(value)) }
    function handleSelectedRuleProvider() { return _choose(ruleSetPage, value => root._editor.setRuleProvider(value)) }
    function handleSelectedSubRule() { return _choose(subRulePage, value => root._editor.setSubRule(value)) }

    function handleDelete() {
        return _ask(L10n.tr.format("deleteTip", L10n.tr.text("rule"))).then(answer => {
            if (answer !== true || root._closed || root._disposed)
                return false
            root._editor.remove()
            closeSheet()
            return true
        })
    }

    // The height a page asks for in a bottom sheet: its body's natural height under the sheet's
    // handle and header (6 + 4 + 6 + 48, AdaptiveSheetScaffold), at most `share` of the view.
    function _heightFor(bodyHeight, share) {
        return paged.isBottomSheet ? Math.min(bodyHeight + 64, root.height * share) : 0
    }

    PagedSheet {
        id: paged
        anchors.fill: parent
        initialPage: editorPage
        onBack: () => root.handlePop()
        onOutsideTapped: root.handleClose()
    }

    // A value row of the editor page: title at the left; at the right the value (in
    // on-surface-variant, or in the error colour when `invalid`) or the placeholder, then an arrow.
    component ValueRow: DecorationListItem {
        id: valueRow
        property string value
        property string placeholder
        property bool invalidValue: false
        property var onInfo: null
        property var host: null
        isInvalid: invalidValue
        trailing: Component {
            Row {
                spacing: 4
                CommonMinIconButtonTheme {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: valueRow.invalidValue
                    CommonIconButton {
                        objectName: "invalidInfo"
                        iconName: "info"
                        iconSize: Theme.ap(16)
                        iconColor: Theme.error
                        onClicked: if (typeof valueRow.onInfo === "function") valueRow.onInfo()
                    }
                }
                TooltipText {
                    objectName: "rowValue"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, valueRow.width * 0.5)
                    text: valueRow.value !== "" ? valueRow.value : valueRow.placeholder
                    color: valueRow.invalidValue ? Theme.error : Theme.onSurfaceVariant
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                }
                CommonIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow_forward"
                    size: 20
                    color: valueRow.invalidValue ? Theme.error : Theme.onSurfaceVariant
                }
            }
        }
    }

    component SwitchRow: DecorationListItem {
        id: switchRow
        property bool value: false
        signal toggledTo(bool value)
        onPressed: () => switchRow.toggledTo(!switchRow.value)
        trailing: Component {
            CommonSwitch {
                objectName: "rowSwitch"
                value: switchRow.value
                onToggledTo: value => switchRow.toggledTo(value)
            }
        }
    }

    // A titled section with one row per name in `rows`, made by `componentFor(name)`; a row reads
    // its name as `parent.rowName`. The header shows only over rows.
    component RowSection: Column {
        id: section
        property string title
        property var rows: []
        property var componentFor: null
        ListHeader {
            objectName: "sectionHeader"
            visible: section.rows.length > 0
            width: section.width
            height: visible ? implicitHeight : 0
            title: section.title
        }
        Repeater {
            model: section.rows
            ItemPositionProvider {
                required property int index
                required property var modelData
                width: section.width
                height: rowLoader.implicitHeight
                position: ListRules.positionInGroup(index, section.rows.length)
                Loader {
                    id: rowLoader
                    width: parent.width
                    property string rowName: parent.modelData
                    sourceComponent: section.componentFor(rowName)
                }
            }
        }
    }

    Component {
        id: editorPage
        AdaptiveSheetScaffold {
            id: page
            objectName: "ruleEditorPage"
            readonly property QtObject editor: root._editor
            readonly property var rule: editor ? editor.rule : ({})
            readonly property var rows: editor ? editor.rows : ({})
            title: editor && !editor.isNew ? L10n.tr.text("editRule") : L10n.tr.text("addRule")
            actions: [{ icon: "check", onPressed: () => root.handleSave() }]
            implicitHeight: root._heightFor(column.implicitHeight + 24, 0.6)

            Flickable {
                id: body
                anchors.fill: parent
                contentHeight: column.implicitHeight + 24
                clip: true
                Column {
                    id: column
                    x: 16
                    width: body.width - 32
                    RowSection {
                        width: parent.width
                        title: L10n.tr.text("basicInfo")
                        rows: {
                            const out = ["proxyType"]
                            if (page.rows.content) out.push("content")
                            if (page.rows.ruleSet) out.push("ruleSet")
                            if (page.rows.target) out.push("splitStrategy")
                            if (page.rows.subRule) out.push("subRule")
                            return out
                        }
                        componentFor: name => name === "content" ? contentRow : valueRowComponent
                    }
                    RowSection {
                        width: parent.width
                        title: L10n.tr.text("additionalParameters")
                        rows: page.rows.flags ? ["noResolveHostname", "matchSourceIp"] : []
                        componentFor: name => flagRow
                    }
                    RowSection {
                        width: parent.width
                        title: L10n.tr.text("action")
                        rows: page.editor && !page.editor.isNew ? ["delete"] : []
                        componentFor: name => actionRow
                    }
                }
            }
        }
    }

    Component {
        id: valueRowComponent
        ValueRow {
            readonly property var rule: root._editor ? root._editor.rule : ({})
            readonly property string rowKey: parent ? parent.rowName : ""
            objectName: rowKey + "Row"
            width: parent ? parent.width : 0
            host: root.host
            title: L10n.tr.text(rowKey)
            value: rowKey === "proxyType" ? (rule.ruleAction || "")
                 : rowKey === "ruleSet" ? (rule.ruleProvider || "")
                 : rowKey === "splitStrategy" ? (rule.ruleTarget || "")
                 : (rule.subRule || "")
            placeholder: rowKey === "ruleSet" ? L10n.tr.text("selectRuleSet")
                       : rowKey === "splitStrategy" ? L10n.tr.text("selectSplitStrategy")
                       : rowKey === "subRule" ? L10n.tr.text("selectSubRule") : ""
            invalidValue: rowKey === "splitStrategy" && root._editor !== null && !root._editor.targetValid
            onInfo: () => root._tellInvalid(rule.ruleTarget || "")
            onPressed: () => {
                if (rowKey === "proxyType") root.handleSelectedType()
                else if (rowKey === "ruleSet") root.handleSelectedRuleProvider()
                else if (rowKey === "splitStrategy") root.handleSelectedTarget()
                else root.handleSelectedSubRule()
            }
        }
    }

    function _tellInvalid(target) {
        const host = ContextShortcuts.dialogHost(root, root.host)
        if (host && typeof host.showMessage === "function")
            host.showMessage(L10n.tr.format("invalidPolicy", target), null, false)
    }

    Component {
        id: contentRow
        DecorationListItem {
            id: contentItemRow
            objectName: "contentRow"
            // A row without a tap action is disabled with everything in it: a tap focuses the field.
            property Item field: null
            width: parent ? parent.width : 0
            title: L10n.tr.text("content")
            onPressed: () => { if (contentItemRow.field) contentItemRow.field.forceActiveFocus() }
            trailing: Component {
                Item {
                    implicitWidth: 180
                    implicitHeight: 40
                    TextInput {
                        id: input
                        objectName: "contentField"
                        anchors.fill: parent
                        verticalAlignment: TextInput.AlignVCenter
                        horizontalAlignment: TextInput.AlignRight
                        clip: true
                        font: Theme.bodyMedium
                        color: Theme.onSurface
                        selectByMouse: true
                        Component.onCompleted: {
                            text = root._editor && root._editor.rule.content ? root._editor.rule.content : ""
                            contentItemRow.field = input
                        }
                        onTextEdited: if (root._editor) root._editor.setContent(text)
                    }
                    Text {
                        anchors.fill: parent
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignRight
                        visible: input.text === ""
                        text: L10n.tr.text("inputRuleContent")
                        font: Theme.bodyMedium
                        color: Theme.onSurfaceVariant
                    }
                }
            }
        }
    }

    Component {
        id: flagRow
        SwitchRow {
            readonly property string rowKey: parent ? parent.rowName : ""
            readonly property var rule: root._editor ? root._editor.rule : ({})
            objectName: rowKey + "Row"
            width: parent ? parent.width : 0
            title: L10n.tr.text(rowKey)
            value: rowKey === "noResolveHostname" ? rule.noResolve === true : rule.src === true
            onToggledTo: value => {
                if (rowKey === "noResolveHostname") root._editor.setNoResolve(value)
                else root._editor.setSrc(value)
            }
        }
    }

    Component {
        id: actionRow
        DecorationListItem {
            objectName: "deleteRow"
            width: parent ? parent.width : 0
            title: L10n.tr.text("delete")
            titleItem.color: Theme.error
            onPressed: () => root.handleDelete()
        }
    }

    // A selector page: rows of { title, subtitle, value } with headers where `header` is set; a
    // tap pops with the value, back pops with nothing.
    component SelectorPage: AdaptiveSheetScaffold {
        id: selector
        property var entries: []
        property string current
        property string emptyLabel
        // What the page asks for in a bottom sheet, given its body's natural height.
        property var heightFor: null
        readonly property alias list: selectorList
        implicitHeight: typeof heightFor === "function" ? heightFor(Math.max(selectorList.contentHeight, 240)) : 0
        // Closes the page with the value (an inline component does not see the sheet's ids).
        function choose(value) {
            const sheet = ContextShortcuts.nearest(selector, "pagedSheet")
            if (sheet)
                sheet.closePage(value)
        }

        ListView {
            id: selectorList
            objectName: "selectorList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            clip: true
            model: selector.entries
            footer: Item { height: 16 }
            delegate: Loader {
                id: entryLoader
                required property var modelData
                width: selectorList.width
                sourceComponent: modelData.header !== undefined ? headerItem : entryItem
                Component {
                    id: headerItem
                    ListHeader { title: entryLoader.modelData.header }
                }
                Component {
                    id: entryItem
                    ItemPositionProvider {
                        readonly property var entry: entryLoader.modelData
                        height: entryRow.implicitHeight
                        position: entry.position
                        DecorationListItem {
                            id: entryRow
                            objectName: "entry_" + parent.entry.value
                            width: parent.width
                            title: parent.entry.title
                            subtitle: parent.entry.subtitle || ""
                            isSelected: parent.entry.value === selector.current
                            trailing: Component {
                                CommonIcon {
                                    visible: entryRow.isSelected
                                    name: "check"
                                    size: 24
                                    color: Theme.primary
                                }
                            }
                            onPressed: () => selector.choose(parent.entry.value)
                        }
                    }
                }
            }
        }
        NullStatus {
            objectName: "selectorEmpty"
            anchors.fill: parent
            visible: selector.emptyLabel !== "" && selector.entries.length === 0
            label: selector.emptyLabel
            illustration: Component { DataEmptyIllustration {} }
        }
    }

    function _group(entries) {
        return entries.map((entry, i) => Object.assign({ position: ListRules.positionInGroup(i, entries.length) }, entry))
    }

    Component {
        id: kindPage
        SelectorPage {
            objectName: "kindPage"
            heightFor: body => root._heightFor(body, 0.7)
            title: L10n.tr.text("proxyType")
            current: root._editor ? root._editor.ruleAction : ""
            entries: root._editor ? root._group(root._editor.kinds.map(kind => ({
                title: kind.name, subtitle: L10n.tr.text(kind.descKey), value: kind.name }))) : []
        }
    }

    Component {
        id: targetPage
        SelectorPage {
            objectName: "targetPage"
            heightFor: body => root._heightFor(body, 0.7)
            title: L10n.tr.text("splitStrategy")
            current: root._editor && root._editor.rule.ruleTarget ? root._editor.rule.ruleTarget : ""
            entries: {
                if (!root._editor)
                    return []
                const basic = root._group([{ title: "DIRECT", value: "DIRECT" }, { title: "REJECT", value: "REJECT" }])
                const groups = root._group(root._editor.groups.map(g => ({ title: g.name, subtitle: g.type, value: g.name })))
                const proxies = root._group(root._editor.proxies.map(p => ({ title: p.name, subtitle: p.type, value: p.name })))
                return [{ header: L10n.tr.text("basicStrategy") }].concat(basic,
                    [{ header: L10n.tr.text("ruleTarget") }], groups,
                    [{ header: L10n.tr.text("proxies") }], proxies)
            }
        }
    }

    Component {
        id: ruleSetPage
        SelectorPage {
            objectName: "ruleSetPage"
            heightFor: body => root._heightFor(body, 0.7)
            title: L10n.tr.text("ruleSet")
            emptyLabel: L10n.tr.text("proxyProvidersEmpty")
            current: root._editor && root._editor.rule.ruleProvider ? root._editor.rule.ruleProvider : ""
            entries: root._editor ? root._group(root._editor.ruleSets.map(name => ({ title: name, value: name }))) : []
        }
    }

    Component {
        id: subRulePage
        SelectorPage {
            objectName: "subRulePage"
            heightFor: body => root._heightFor(body, 0.7)
            title: L10n.tr.text("subRule")
            emptyLabel: L10n.tr.text("subRuleEmpty")
            current: root._editor && root._editor.rule.subRule ? root._editor.rule.subRule : ""
            entries: root._editor ? root._group(root._editor.subRules.map(name => ({ title: name, value: name }))) : []
        }
    }
}
