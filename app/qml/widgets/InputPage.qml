import QtQuick
import Quenzit

// The page behind ListInputPage and MapInputPage: edits a copy of `items` (texts, or
// { key, value } with `isMap`) as they were when the page opened, whatever its opener passes
// later, and hands the edited entries back when left while nothing is selected. Back with rows
// selected clears the selection and stays. A long press starts dragging a row; the dragged row is
// drawn through CommonProxyDecorator.
CommonPopScope {
    id: page

    property string title
    property bool isMap: false
    property var items: []
    property var titleBuilder: text => text
    property var subtitleBuilder: value => value
    property var host: null
    readonly property alias editState: pageState
    readonly property alias scaffold: scaffold

    confirmPop: () => {
        if (pageState.back())
            page.close()
        return false
    }

    InputPageState {
        id: pageState
        isMap: page.isMap
        items: page.items
    }

    function close() {
        const route = ContextShortcuts.nearest(page, "openContainerRoute")
        if (route) {
            route.closeContainer(pageState.result())
            return
        }
        const navigator = ContextShortcuts.nearest(page, "baseNavigator")
        if (navigator)
            navigator.popPage(pageState.result())
    }

    function _dialogHost() {
        return host ? host : (page.Window.window ? page.Window.window : null)
    }

    function addOrEdit(entry) {
        const target = _dialogHost()
        if (!target)
            return Promise.resolve(null)
        const editedId = entry ? entry.id : null
        const unique = text => pageState.isTaken(text, editedId)
            ? L10n.tr.format("existsTip", L10n.tr.text(page.isMap ? "key" : "value")) : null
        const props = page.isMap
            ? { title: L10n.tr.text(entry ? "edit" : "add"),
                keyField: { label: L10n.tr.text("key"), value: entry ? entry.key : "", validator: unique },
                valueField: { label: L10n.tr.text("value"), value: entry ? entry.value : "" } }
            : { title: L10n.tr.text(entry ? "edit" : "add"),
                valueField: { label: L10n.tr.text("value"), value: entry ? entry.value : "", validator: unique } }
        return target.showCommonDialog(addDialog, props).then(result => {
            if (result !== null && result !== undefined)
                pageState.addOrEdit(result, editedId)
            return result
        })
    }

    function askReset() {
        const target = _dialogHost()
        if (!target)
            return Promise.resolve(false)
        return target.showMessage(L10n.tr.text("resetPageChangesTip")).then(answer => {
            if (answer === true)
                pageState.resetEntries()
            return answer === true
        })
    }

    Component { id: addDialog; AddDialog {} }

    CommonScaffold {
        id: scaffold
        width: page.width
        height: page.height
        title: page.title
        actions: [
            TonalIconButton {
                objectName: "deleteButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: pageState.selection.length > 0
                iconName: "delete"
                onClicked: pageState.deleteSelected()
            },
            TonalIconButton {
                objectName: "replayButton"
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                visible: pageState.selection.length === 0 && pageState.isChanged
                iconName: "replay"
                onClicked: page.askReset()
            },
            CommonMinFilledButtonTheme {
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                CommonFilledButton {
                    objectName: pageState.selection.length > 0 ? "selectAllButton" : "addButton"
                    tonal: pageState.selection.length === 0
                    text: pageState.selection.length > 0 ? L10n.tr.text("selectAll") : L10n.tr.text("add")
                    onClicked: pageState.selection.length > 0 ? pageState.selectAll() : page.addOrEdit(null)
                }
            },
            // With the row's own gap the filled button ends 16 from the edge, in line with the
            // list's cards below it rather than past them.
            Item {
                objectName: "trailingGap"
                width: 4
                height: 1
            }
        ]

        NullStatus {
            objectName: "emptyEntries"
            anchors.fill: parent
            visible: pageState.entries.length === 0
            label: L10n.tr.text("noData")
            illustration: Component { DataEmptyIllustration {} }
        }

        ListView {
            id: list
            objectName: "entryList"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            topMargin: 16
            bottomMargin: 80
            visible: pageState.entries.length > 0
            model: pageState.entries
            clip: true
            interactive: dragIndex < 0
            property int dragIndex: -1
            property int dropIndex: -1

            delegate: Item {
                id: slot
                required property var modelData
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
                        objectName: "entry" + slot.index
                        width: positioned.width
                        title: page.titleBuilder(page.isMap ? slot.modelData.key : slot.modelData.value)
                        subtitle: page.isMap ? page.subtitleBuilder(slot.modelData.value) : ""
                        isSelected: pageState.selection.indexOf(slot.modelData.id) >= 0
                        isSelecting: pageState.selection.length > 0
                        onSelected: () => pageState.toggle(slot.modelData.id)
                        onPressed: () => page.addOrEdit(slot.modelData)
                    }
                }
                // One area takes the row's input so that a long press can start a drag: a tap on
                // the check box toggles the row, elsewhere the row's own rule applies.
                MouseArea {
                    objectName: "entryArea" + slot.index
                    anchors.fill: parent
                    pressAndHoldInterval: 500
                    onPressAndHold: mouse => {
                        list.dragIndex = slot.index
                        list.dropIndex = slot.index
                        proxy.y = slot.y - list.contentY
                        proxy.source = slot.modelData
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
                        proxy.source = null
                        if (to !== from && to !== from + 1)
                            pageState.reorder(from, to)
                    }
                    onClicked: mouse => {
                        if (mouse.x >= width - 48)
                            pageState.toggle(slot.modelData.id)
                        else
                            row.row.card.clicked()
                    }
                }
            }

            CommonProxyDecorator {
                id: proxy
                property var source: null
                visible: source !== null
                width: list.width
                animation: visible ? 1 : 0
                z: 10
                SelectedDecorationListItem {
                    width: list.width
                    title: proxy.source ? page.titleBuilder(page.isMap ? proxy.source.key : proxy.source.value) : ""
                    subtitle: proxy.source && page.isMap ? page.subtitleBuilder(proxy.source.value) : ""
                    isSelected: proxy.source !== null && pageState.selection.indexOf(proxy.source.id) >= 0
                }
            }
        }
    }
}
