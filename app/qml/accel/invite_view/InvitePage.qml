import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The invitations and commission page, pushed by the user centre: statistics, the commission
// actions, the invitation codes and the paged commission records.
Rectangle {
    id: root
    objectName: "invitePage"
    color: AppColors.pageBg

    property var controller: InviteController {}
    property int currentTab: 0

    Component.onCompleted: root.controller.start()

    function openWithdraw() {
        const form = root.controller.withdrawForm()
        if (!form)
            return null
        const popup = Dialogs.open(root, commissionComponent, { form: form })
        return popup
    }
    function openTransfer() {
        const popup = Dialogs.open(root, commissionComponent, { form: root.controller.transferForm() })
        return popup
    }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
    }
    Component { id: commissionComponent; AccelCommissionDialog {} }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AccelPageBar {
            Layout.fillWidth: true
            title: "邀请管理"
            canGoBack: !!root.StackView.view
            showsRefresh: true
            refreshName: "inviteRefresh"
            // The shared way back, which asks the page first like Escape does.
            onBack: {
                const navigator = root.StackView.view
                if (typeof navigator.maybePop === "function")
                    navigator.maybePop()
                else
                    navigator.pop()
            }
            onRefresh: root.controller.reload()
        }
        // Tabs.
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Repeater {
                model: ["邀请概览", "邀请记录"]
                delegate: Item {
                    required property int index
                    required property string modelData
                    Layout.fillWidth: true
                    Layout.preferredHeight: 44
                    Text {
                        anchors.centerIn: parent
                        text: modelData
                        font.pixelSize: Theme.textSize(15)
                        font.bold: root.currentTab === index
                        color: root.currentTab === index ? AppColors.textPrimary : AppColors.textSecondary
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 48
                        height: 3
                        radius: 1.5
                        visible: root.currentTab === index
                        color: AppColors.textPrimary
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.currentTab = index
                    }
                }
            }
        }
        Rectangle { Layout.fillWidth: true; Layout.preferredHeight: 1; color: AppColors.border }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            AuthSpinner {
                anchors.centerIn: parent
                visible: root.controller.loading
                side: 32
                color: AppColors.textSecondary
            }

            // Overview.
            Flickable {
                id: overview
                objectName: "inviteOverview"
                anchors.fill: parent
                visible: !root.controller.loading && root.currentTab === 0
                contentHeight: overviewColumn.implicitHeight + 32
                boundsBehavior: Flickable.DragOverBounds
                flickableDirection: Flickable.VerticalFlick
                clip: true
                onDragEnded: if (contentY < -72) root.controller.reload()

                ColumnLayout {
                    id: overviewColumn
                    x: 16
                    y: 16
                    width: overview.width - 32
                    spacing: 16

                    // Statistics card.
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: statColumn.implicitHeight + 40
                        radius: 16
                        color: AppColors.surface
                        border.color: AppColors.border
                        ColumnLayout {
                            id: statColumn
                            x: 20
                            y: 20
                            width: parent.width - 40
                            spacing: 16
                            RowLayout {
                                Layout.fillWidth: true
                                Repeater {
                                    model: [
                                        { value: root.controller.stats.registered, label: "注册人数" },
                                        { value: root.controller.stats.rate, label: "佣金比例" }
                                    ]
                                    delegate: ColumnLayout {
                                        required property var modelData
                                        Layout.fillWidth: true
                                        spacing: 4
                                        Text {
                                            Layout.alignment: Qt.AlignHCenter
                                            text: modelData.value
                                            textFormat: Text.PlainText
                                            font.pixelSize: Theme.textSize(28)
                                            font.bold: true
                                            color: AppColors.textPrimary
                                        }
                                        Text {
                                            Layout.alignment: Qt.AlignHCenter
                                            text: modelData.label
                                            font.pixelSize: Theme.textSize(13)
                                            color: AppColors.textSecondary
                                        }
                                    }
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                Repeater {
                                    model: [
                                        { value: root.controller.stats.confirmed, label: "确认佣金", tint: "#10B981", tintBg: "#1F10B981" },
                                        { value: root.controller.stats.pending, label: "待确认佣金", tint: "#FBBF24", tintBg: "#1FFBBF24" }
                                    ]
                                    delegate: Rectangle {
                                        required property var modelData
                                        Layout.fillWidth: true
                                        implicitHeight: 72
                                        radius: 12
                                        color: modelData.tintBg
                                        ColumnLayout {
                                            anchors.centerIn: parent
                                            spacing: 4
                                            Text {
                                                Layout.alignment: Qt.AlignHCenter
                                                text: modelData.value
                                                textFormat: Text.PlainText
                                                font.pixelSize: Theme.textSize(18)
                                                font.bold: true
                                                color: modelData.tint
                                            }
                                            Text {
                                                Layout.alignment: Qt.AlignHCenter
                                                text: modelData.label
                                                font.pixelSize: Theme.textSize(12)
                                                color: AppColors.textSecondary
                                            }
                                        }
                                    }
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 56
                                radius: 12
                                color: AppColors.primaryAction
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 16
                                    anchors.rightMargin: 16
                                    spacing: 8
                                    CommonIcon { name: "account_balance_wallet"; size: 20; color: AppColors.onPrimaryAction }
                                    Text {
                                        text: "可提佣金: "
                                        font.pixelSize: Theme.textSize(14)
                                        color: AppColors.onPrimaryAction
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        objectName: "inviteWithdrawable"
                                        text: root.controller.stats.withdrawable
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.textSize(22)
                                        font.bold: true
                                        color: AppColors.onPrimaryAction
                                    }
                                }
                            }
                        }
                    }

                    // Actions.
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        AccelOutlineButton {
                            objectName: "transferButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: "转为余额"
                            onClicked: root.openTransfer()
                        }
                        AccelFilledButton {
                            objectName: "withdrawButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: root.controller.withdrawClosed ? "提现关闭" : "申请提现"
                            // Closed payouts keep a grey, inert button.
                            enabled: !root.controller.withdrawClosed
                            onClicked: root.openWithdraw()
                        }
                    }

                    // Invitation codes.
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: codeColumn.implicitHeight + 32
                        radius: 16
                        color: AppColors.surface
                        border.color: AppColors.border
                        ColumnLayout {
                            id: codeColumn
                            x: 16
                            y: 16
                            width: parent.width - 32
                            spacing: 12
                            RowLayout {
                                Layout.fillWidth: true
                                Text {
                                    Layout.fillWidth: true
                                    text: "我的邀请码"
                                    font.pixelSize: Theme.textSize(16)
                                    font.bold: true
                                    color: AppColors.textPrimary
                                }
                                AccelOutlineButton {
                                    objectName: "generateButton"
                                    implicitHeight: 32
                                    implicitWidth: 64
                                    text: "生成"
                                    onClicked: root.controller.generateCode()
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                visible: root.controller.codes.length === 0
                                spacing: 8
                                CommonIcon { Layout.alignment: Qt.AlignHCenter; name: "link_off"; size: 40; color: AppColors.textTertiary }
                                Text {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "暂无邀请码"
                                    font.pixelSize: Theme.textSize(14)
                                    color: AppColors.textSecondary
                                }
                            }
                            Repeater {
                                model: root.controller.codes
                                delegate: Rectangle {
                                    required property int index
                                    required property var modelData
                                    Layout.fillWidth: true
                                    implicitHeight: 60
                                    radius: 12
                                    color: AppColors.surfaceLow
                                    RowLayout {
                                        anchors.fill: parent
                                        anchors.leftMargin: 12
                                        anchors.rightMargin: 4
                                        spacing: 12
                                        CommonIcon { name: "link"; size: 22; color: AppColors.textSecondary }
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            spacing: 2
                                            Text {
                                                Layout.fillWidth: true
                                                text: modelData.code
                                                textFormat: Text.PlainText
                                                elide: Text.ElideRight
                                                font.family: "monospace"
                                                font.pixelSize: Theme.textSize(16)
                                                font.bold: true
                                                color: AppColors.textPrimary
                                            }
                                            Text {
                                                text: "访问次数: " + modelData.visits
                                                textFormat: Text.PlainText
                                                font.pixelSize: Theme.textSize(12)
                                                color: AppColors.textSecondary
                                            }
                                        }
                                        CommonIconButton {
                                            objectName: "copyCode"
                                            iconName: "content_copy"
                                            onClicked: root.controller.copyCode(index)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Records.
            Item {
                anchors.fill: parent
                visible: !root.controller.loading && root.currentTab === 1

                ColumnLayout {
                    anchors.centerIn: parent
                    visible: root.controller.records.length === 0 && !root.controller.detailsLoading
                    spacing: 8
                    CommonIcon { Layout.alignment: Qt.AlignHCenter; name: "people_outline"; size: 48; color: AppColors.textTertiary }
                    Text {
                        objectName: "noRecords"
                        Layout.alignment: Qt.AlignHCenter
                        text: "暂无邀请记录"
                        font.pixelSize: Theme.textSize(14)
                        color: AppColors.textSecondary
                    }
                }
                ListView {
                    id: recordList
                    objectName: "recordList"
                    anchors.fill: parent
                    anchors.margins: 16
                    visible: root.controller.records.length > 0 || root.controller.detailsLoading
                    spacing: 8
                    clip: true
                    boundsBehavior: Flickable.DragOverBounds
                    onDragEnded: if (contentY < -72) root.controller.reloadDetails()
                    model: root.controller.records
                    delegate: Rectangle {
                        required property var modelData
                        width: recordList.width
                        implicitHeight: recordRow.implicitHeight + 24
                        radius: 12
                        color: AppColors.surface
                        border.color: AppColors.border
                        RowLayout {
                            id: recordRow
                            x: 12
                            y: 12
                            width: parent.width - 24
                            spacing: 12
                            CommonIcon { name: "receipt_long"; size: 24; color: AppColors.textSecondary }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.order
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.textSize(14)
                                        color: AppColors.textPrimary
                                    }
                                    Text {
                                        text: modelData.commission
                                        textFormat: Text.PlainText
                                        font.pixelSize: Theme.textSize(14)
                                        font.bold: modelData.earned
                                        color: modelData.earned ? AppColors.success : AppColors.textPrimary
                                    }
                                }
                                Text {
                                    Layout.fillWidth: true
                                    visible: modelData.tradeNo.length > 0
                                    text: "订单号: " + modelData.tradeNo
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.pixelSize: Theme.textSize(12)
                                    color: AppColors.textSecondary
                                }
                                Text {
                                    text: modelData.date
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.textSize(12)
                                    color: AppColors.textTertiary
                                }
                            }
                        }
                    }
                    footer: Item {
                        width: recordList.width
                        height: root.controller.hasMore ? 64 : 0
                        visible: root.controller.hasMore
                        AuthSpinner {
                            anchors.centerIn: parent
                            visible: root.controller.detailsLoading
                            side: 32
                            color: AppColors.textSecondary
                        }
                        AccelOutlineButton {
                            objectName: "loadMore"
                            anchors.centerIn: parent
                            visible: !root.controller.detailsLoading
                            text: "加载更多"
                            onClicked: root.controller.loadMore()
                        }
                    }
                }
            }
        }
    }

    AccelMessageBar { id: messageBar }
}
