import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The plan store of the "plans" navigation entry: filter tabs, the grid of plan cards, the detail
// sheet and the purchase sheet. It reloads whenever the shell turns to it.
Rectangle {
    id: root
    objectName: "plansPage"
    color: AppColors.pageBg

    property var controller: PlansController {}
    readonly property var _page: AccelHolders.bind("currentPageLabelProvider")
    readonly property bool _onPlans: _page ? _page.value === "plans" : false

    on_OnPlansChanged: root.controller.setCurrentPageIsPlans(_onPlans)
    Component.onCompleted: {
        root.controller.setCurrentPageIsPlans(_onPlans)
        root.controller.start()
    }

    function openPurchase(index) {
        const sheet = root.controller.purchaseSheet(index)
        if (!sheet)
            return null
        const popup = Dialogs.open(root, purchaseComponent, { controller: sheet })
        return popup
    }
    function openDetail(index) {
        const popup = Dialogs.open(root, detailComponent, { detail: root.controller.detail(index) })
        popup.purchase.connect(() => root.openPurchase(index))
        return popup
    }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
    }
    Component { id: purchaseComponent; AccelPurchaseSheet {} }
    Component { id: detailComponent; AccelPlanDetailSheet {} }

    ColumnLayout {
        anchors.centerIn: parent
        visible: root.controller.loading
        spacing: 12
        AuthSpinner { Layout.alignment: Qt.AlignHCenter; side: 32; color: AppColors.textSecondary }
        Text {
            text: "加载套餐中..."
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textSecondary
        }
    }

    ColumnLayout {
        objectName: "plansError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !root.controller.loading && root.controller.hasError
        spacing: 12
        CommonIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 48
            color: AppColors.danger
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "加载失败"
            font.pixelSize: Theme.textSize(18)
            font.bold: true
            color: AppColors.textPrimary
        }
        Text {
            Layout.fillWidth: true
            text: root.controller.errorText
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: Theme.textSize(14)
            color: AppColors.textSecondary
        }
        AccelFilledButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "重试"
            onClicked: root.controller.loadPlans()
        }
    }

    Flickable {
        id: flick
        objectName: "plansContent"
        anchors.fill: parent
        visible: !root.controller.loading && !root.controller.hasError
        contentHeight: content.implicitHeight + 48
        boundsBehavior: Flickable.DragOverBounds
        // Always scrollable, so a pull works on a short list too.
        flickableDirection: Flickable.VerticalFlick
        onDragEnded: if (contentY < -72) root.controller.loadPlans()

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 16

            Text {
                text: "套餐商城"
                font.pixelSize: Theme.textSize(26)
                font.bold: true
                color: AppColors.textPrimary
            }
            Text {
                text: "选择适合你的订阅方案"
                font.pixelSize: Theme.textSize(14)
                color: AppColors.textSecondary
            }
            Row {
                spacing: 8
                Repeater {
                    model: ["全部", "周期性", "一次性"]
                    delegate: AbstractButton {
                        required property string modelData
                        required property int index
                        objectName: "filterTab" + index
                        readonly property bool current: root.controller.filterIndex === index
                        implicitHeight: 36
                        implicitWidth: tabLabel.implicitWidth + 32
                        onClicked: root.controller.filterIndex = index
                        background: Rectangle {
                            radius: 18
                            color: parent.current ? AppColors.primaryAction : AppColors.surface
                            border.color: parent.current ? AppColors.primaryAction : AppColors.border
                        }
                        contentItem: Text {
                            id: tabLabel
                            text: modelData
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.pixelSize: Theme.textSize(14)
                            color: parent.current ? AppColors.onPrimaryAction : AppColors.textPrimary
                        }
                    }
                }
            }
            Text {
                visible: root.controller.cards.length === 0
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 48
                text: "暂无套餐"
                font.pixelSize: Theme.textSize(15)
                color: AppColors.textSecondary
            }
            Flow {
                id: grid
                objectName: "plansGrid"
                Layout.fillWidth: true
                spacing: 16
                readonly property real cardWidth: root.controller.cardWidth(width)
                // Every card as high as the grid's fixed height, or as the tallest card's content
                // under a large text scale: the cards of a row keep one height.
                readonly property real cardHeight: {
                    let height = root.controller.cardHeight(width)
                    for (let i = 0; i < cards.count; ++i) {
                        const card = cards.itemAt(i)
                        if (card)
                            height = Math.max(height, card.implicitHeight)
                    }
                    return height
                }
                Repeater {
                    id: cards
                    model: root.controller.cards
                    delegate: AccelPlanCard {
                        required property var modelData
                        card: modelData
                        width: grid.cardWidth
                        height: grid.cardHeight
                        onSelect: root.controller.selectPlan(modelData.index)
                        onChooseOption: key => root.controller.selectOption(modelData.index, key)
                        onShowDetail: root.openDetail(modelData.index)
                        onSubscribe: root.openPurchase(modelData.index)
                    }
                }
            }
        }
    }

    AccelMessageBar { id: messageBar }
}
