import QtQuick
import Quenzit

// The overview page: the user's cards in a grid, the kernel's status with a restart in the app
// bar, and the start button. In edit mode the cards can be reordered, removed and added; every
// change is stored as soon as its animation has ended, and an emptied grid is never stored.
CommonScaffold {
    id: page

    // Built over the holders when nobody gives one (tests and the gallery do).
    property var dashState: null

    readonly property var shownWidgets: DashboardRules.shown(dashState ? dashState.storedWidgets || [] : [])
    readonly property int columns: DashboardRules.columns(dashState ? dashState.contentWidth : 0)
    readonly property real spacing: DashboardRules.spacing(Theme.textScaleFactor)
    readonly property alias controller: controller
    readonly property string coreStatus: dashState ? dashState.coreStatus : "disconnected"
    readonly property bool isEdit: controller.isEdit
    readonly property Item editGrid: isEdit && gridLoader.item && gridLoader.item.superGrid ? gridLoader.item.superGrid : null
    readonly property Item viewGrid: !isEdit && gridLoader.item ? gridLoader.item : null
    property var _addSheet: null

    title: L10n.tr.text("dashboard")
    floatingActionButton: Component { StartButton { startState: page.dashState } }

    DashboardController { id: controller }

    // The addable list follows the cards shown, once the frame that showed them is done.
    onShownWidgetsChanged: Qt.callLater(page._updateAddable)
    Component.onCompleted: {
        if (!dashState)
            dashState = holderState.createObject(page)
        _updateAddable()
    }
    Component {
        id: holderState
        DashboardHolderState {}
    }
    function _updateAddable() { controller.updateShown(page.shownWidgets) }

    function _itemOf(name) { return { crossAxisCellCount: DashboardRules.span(name), name: name } }

    function _handleConnection() {
        const status = dashState ? dashState.coreStatus : "connecting"
        if (status === "connecting")
            return
        dashState.confirmRestart(status === "connected" ? "forceRestartCoreTip" : "restartCoreTip")
    }

    function _handleSave() {
        const grid = page.editGrid
        if (!grid)
            return Promise.resolve()
        return grid.isTransformCompleter().then(() => {
            if (page.editGrid !== grid)
                return
            const names = grid.childrenData().map(item => item.name)
            if (names.length > 0)
                page.dashState.saveWidgets(names)
        })
    }

    function _handleUpdateIsEdit() {
        const saved = controller.isEdit ? _handleSave() : Promise.resolve()
        return saved.then(() => { controller.isEdit = !controller.isEdit })
    }

    function _showAddWidgetsModal() {
        _addSheet = Sheets.showSheet(page, addSheet, { isScrollControlled: false })
    }

    function _add(name) {
        if (page.editGrid)
            page.editGrid.handleAdd(_itemOf(name))
    }

    actions: [
        FadeScaleBox {
            id: statusBox
            objectName: "coreStatusBox"
            visible: !page.isEdit
            implicitWidth: 140
            implicitHeight: 40
            childKey: page.coreStatus
            child: page.coreStatus === "connected" ? connectedChip
                 : page.coreStatus === "connecting" ? connectingChip : disconnectedChip
        },
        CommonIconButton {
            objectName: "addWidgetButton"
            visible: page.isEdit && controller.addable.length > 0
            iconName: "add_circle"
            onClicked: page._showAddWidgetsModal()
        },
        FadeRotationScaleBox {
            implicitWidth: 40
            implicitHeight: 40
            childKey: page.isEdit
            child: page.isEdit ? saveButton : editButton
        }
    ]

    Component {
        id: editButton
        CommonIconButton { objectName: "editToggle"; iconName: "edit"; onClicked: page._handleUpdateIsEdit() }
    }
    Component {
        id: saveButton
        CommonIconButton { objectName: "editToggle"; iconName: "save"; onClicked: page._handleUpdateIsEdit() }
    }
    Component {
        id: connectedChip
        CommonIconButton {
            objectName: "coreStatusChip"
            iconName: "check"
            iconColor: "white"
            CommonToolTip { visible: parent.hovered; text: L10n.tr.text("coreStatus") }
            background: Rectangle { radius: height / 2; color: DashboardRules.colors(Object.assign({ dark: ThemeSource.dark }, Theme.roles)).connected }
            onClicked: page._handleConnection()
        }
    }
    Component {
        id: connectingChip
        CommonMinFilledButtonTheme {
            CommonFilledButton {
                objectName: "coreStatusChip"
                text: L10n.tr.text("connecting")
                onClicked: page._handleConnection()
            }
        }
    }
    Component {
        id: disconnectedChip
        CommonMinFilledButtonTheme {
            CommonFilledButton {
                objectName: "coreStatusChip"
                text: L10n.tr.text("disconnected")
                background: Rectangle { radius: height / 2; color: Theme.error }
                contentItem: Row {
                    spacing: 4
                    CommonIcon { name: "restart_alt"; size: 18; color: Theme.onError; anchors.verticalCenter: parent.verticalCenter }
                    Text { text: L10n.tr.text("disconnected"); font: Theme.labelLarge; color: Theme.onError; anchors.verticalCenter: parent.verticalCenter }
                }
                onClicked: page._handleConnection()
            }
        }
    }

    Component {
        id: addSheet
        AddDashboardWidgetModal {
            items: controller.addable
            dashState: page.dashState
            onAdd: name => page._add(name)
        }
    }

    CommonFlickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: gridLoader.height + 16 + 88
        clip: true

        Loader {
            id: gridLoader
            x: 16
            y: 16
            width: scroll.width - 32
            sourceComponent: page.isEdit ? editComponent : viewComponent
        }
    }

    Component {
        id: viewComponent
        CommonGrid {
            objectName: "dashboardGrid"
            crossAxisCount: page.columns
            mainAxisSpacing: page.spacing
            crossAxisSpacing: page.spacing
            Repeater {
                model: page.shownWidgets
                delegate: GridItem {
                    id: cell
                    required property string modelData
                    crossAxisCellCount: DashboardRules.span(modelData)
                    DashboardWidgetCard { width: cell.width; name: cell.modelData; dashState: page.dashState }
                }
            }
        }
    }
    Component {
        id: editComponent
        Item {
            readonly property alias superGrid: superGrid
            implicitHeight: superGrid.height
            SystemBackBlock {}
            CommonPopScope {
                confirmPop: () => { page._handleUpdateIsEdit(); return false }
            }
            SuperGrid {
                id: superGrid
                objectName: "dashboardEditGrid"
                width: parent.width
                crossAxisCount: page.columns
                mainAxisSpacing: page.spacing
                crossAxisSpacing: page.spacing
                items: page.shownWidgets.map(name => page._itemOf(name))
                delegate: DashboardWidgetCard { name: modelData ? modelData.name : ""; dashState: page.dashState }
                onUpdated: page._handleSave()
            }
        }
    }
}
