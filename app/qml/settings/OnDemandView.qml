import QtQuick
import Quenzit

// The Wi-Fi names on which proxying pauses. The header offers Add, or with a selection delete
// and Select all; rows toggle their selection through the check box (or anywhere while something
// is selected), otherwise open the edit dialog; a long press drags a row to a new place. Every
// change is stored at once. Dialogs open on `host` (the window by default); `registry` stands in
// for Holders where a test or the gallery brings its own.
CommonScaffold {
    id: root
    objectName: "onDemandView"

    title: L10n.tr.text("onDemand")

    property QtObject registry: null
    property var host: null
    readonly property alias pageState: pageState
    readonly property alias list: list
    readonly property bool selecting: pageState.selection.length > 0

    OnDemandState {
        id: pageState
        registry: SettingsRegistry.resolve(root.registry)
    }

    function _message(check) {
        return check ? L10n.tr.format(check.key, check.argument) : null
    }

    // Opens the add dialog (entry null) or the edit dialog of the entry; stores what it returns.
    function handleAddOrUpdate(entry) {
        const target = ContextShortcuts.dialogHost(root, root.host)
        if (!target || typeof target.showCommonDialog !== "function")
            return Promise.resolve(null)
        const edited = entry === undefined ? null : entry
        return target.showCommonDialog(inputDialog, {
            title: L10n.tr.text(edited === null ? "addSsid" : "editSsid"),
            value: edited === null ? "" : edited,
            maxLength: pageState.maxLength,
            validator: text => root._message(pageState.check(text, edited))
        }).then(result => {
            if (result !== null && result !== undefined)
                pageState.addOrEdit(result, edited)
            return result
        })
    }

    Component { id: inputDialog; InputDialog {} }

    ListHeader {
        id: header
        objectName: "ssidsHeader"
        width: parent.width
        title: L10n.tr.text("excludeSsids")
        subtitle: L10n.tr.text("excludeSsidsDesc")
        actions: [
            CommonMinIconButtonTheme {
                visible: root.selecting
                CommonIconButton {
                    objectName: "deleteButton"
                    iconName: "delete"
                    onClicked: pageState.deleteSelected()
                }
            },
            CommonMinFilledButtonTheme {
                CommonFilledButton {
                    objectName: root.selecting ? "selectAllButton" : "addButton"
                    tonal: !root.selecting
                    text: root.selecting ? L10n.tr.text("selectAll") : L10n.tr.text("add")
                    onClicked: root.selecting ? pageState.selectAll() : root.handleAddOrUpdate(null)
                }
            }
        ]
    }

    NullStatus {
        objectName: "ssidsEmpty"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: pageState.entries.length === 0
        label: L10n.tr.text("ssidsEmpty")
        illustration: Component { DataEmptyIllustration {} }
    }

    ListView {
        id: list
        objectName: "ssidList"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        bottomMargin: 16
        visible: pageState.entries.length > 0
        model: pageState.entries
        clip: true
        interactive: dragIndex < 0
        property int dragIndex: -1
        property int dropIndex: -1

        delegate: Item {
            id: slot
            required property string modelData
            required property int index
            width: list.width
            height: row.implicitHeight
            readonly property bool dragged: list.dragIndex === index

            ItemPositionProvider {
                id: positioned
                width: parent.width
                height: parent.height
                opacity: slot.dragged ? 0 : 1
                position: ListRules.positionInGroup(slot.index, list.count)
                SelectedDecorationListItem {
                    id: row
                    objectName: "ssid" + slot.index
                    width: positioned.width
                    title: slot.modelData
                    titleMaxLines: 2
                    isSelected: pageState.selection.indexOf(slot.modelData) >= 0
                    isSelecting: root.selecting
                    onSelected: () => pageState.toggle(slot.modelData)
                    onPressed: () => root.handleAddOrUpdate(slot.modelData)
                }
            }
            // One area takes the row's input so that a long press can start a drag; the check box
            // (the last 48) always toggles, elsewhere the row's own rule applies. Hovering a cut
            // name shows it whole.
            MouseArea {
                objectName: "ssidArea" + slot.index
                anchors.fill: parent
                hoverEnabled: true
                pressAndHoldInterval: 500
                onContainsMouseChanged: {
                    const title = row.row.titleItem
                    if (containsMouse && title.truncated)
                        title.toolTip.open()
                    else
                        title.toolTip.close()
                }
                onPressAndHold: mouse => {
                    list.dragIndex = slot.index
                    list.dropIndex = slot.index
                    proxy.y = slot.y - list.contentY
                    proxy.text = slot.modelData
                }
                onPositionChanged: mouse => {
                    if (list.dragIndex !== slot.index)
                        return
                    const point = mapToItem(list, mouse.x, mouse.y)
                    proxy.y = point.y - slot.height / 2
                    const at = list.indexAt(10, point.y + list.contentY)
                    list.dropIndex = at < 0 ? (point.y < 0 ? 0 : list.count) : (at > slot.index ? at + 1 : at)
                }
                onReleased: mouse => {
                    if (list.dragIndex !== slot.index)
                        return
                    const from = list.dragIndex
                    const to = list.dropIndex
                    list.dragIndex = -1
                    proxy.text = ""
                    if (to !== from && to !== from + 1)
                        pageState.reorder(from, to)
                }
                onClicked: mouse => {
                    if (mouse.x >= width - 48)
                        pageState.toggle(slot.modelData)
                    else
                        row.row.card.clicked()
                }
            }
        }

        CommonProxyDecorator {
            id: proxy
            property string text: ""
            visible: text.length > 0
            width: list.width
            animation: visible ? 1 : 0
            z: 10
            SelectedDecorationListItem {
                width: list.width
                title: proxy.text
                titleMaxLines: 2
                isSelected: pageState.selection.indexOf(proxy.text) >= 0
            }
        }
    }
}
