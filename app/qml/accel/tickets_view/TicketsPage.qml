import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Quenzit

// The support tickets page, pushed by the user centre: the ticket list, and one ticket's
// conversation with its reply box. The controller polls an open ticket while it is shown.
Rectangle {
    id: root
    objectName: "ticketsPage"
    color: AppColors.pageBg

    property var controller: TicketsController {}
    readonly property bool detail: root.controller.detailMode
    readonly property bool selectedClosed: detail && root.controller.selected.closed === true

    Component.onCompleted: root.controller.start()

    // Back goes one step at a time, whichever way it is asked (the arrow, Escape, Alt+Left, the
    // mouse's back button): from a ticket's conversation to the list, and only from the list off
    // the page.
    CommonPopScope {
        confirmPop: () => {
            if (!root.detail)
                return true
            root.controller.backToList()
            return false
        }
    }
    function goBack() {
        const navigator = root.StackView.view
        if (navigator && typeof navigator.maybePop === "function")
            navigator.maybePop()
        else if (root.detail)
            root.controller.backToList()
        else if (navigator)
            navigator.pop()
    }

    function chipColor(key) {
        return key === "textPrimary" ? AppColors.textPrimary
            : key === "outline" ? AppColors.mutedText : key
    }
    function openCreate() {
        const popup = Dialogs.open(root, createComponent,
            { form: root.controller.newTicketForm() })
        return popup
    }
    function askClose() {
        const popup = Dialogs.open(root, confirmComponent)
        return popup
    }

    Connections {
        target: root.controller
        function onMessage(text, kind, durationMs) { messageBar.show(text, durationMs, kind) }
        function onScrollToBottom() { scrollTimer.restart() }
    }
    // After the next frame: the list has laid out the new messages.
    Timer {
        id: scrollTimer
        interval: 0
        onTriggered: {
            if (!messageList.visible)
                return
            scrollAnimation.to = messageList.originY + Math.max(0, messageList.contentHeight - messageList.height)
            scrollAnimation.restart()
        }
    }
    NumberAnimation {
        id: scrollAnimation
        target: messageList
        property: "contentY"
        duration: 200
        easing.type: Easing.OutCubic
        // Pictures that arrive later change the height: settle within the list's bounds.
        onFinished: messageList.returnToBounds()
    }

    Component { id: createComponent; AccelNewTicketDialog {} }
    Component {
        id: confirmComponent
        AccelPopup {
            id: confirm
            anchors.centerIn: parent
            width: Math.min(380, parent.width - 48)
            // A tap outside answers no.
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            padding: 24
            property bool answered: false
            onClosed: {
                if (!answered)
                    root.controller.answerClose(false)
                destroy()
            }
            background: Rectangle { radius: 20; color: AppColors.surface; border.color: AppColors.border }
            contentItem: ColumnLayout {
                spacing: 16
                Text { text: "关闭工单"; font.pixelSize: Theme.textSize(18); font.bold: true; color: AppColors.textPrimary }
                Text {
                    Layout.fillWidth: true
                    text: "确定要关闭该工单吗？关闭后将无法继续回复。"
                    wrapMode: Text.Wrap
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Item { Layout.fillWidth: true }
                    AccelOutlineButton { text: "取消"; onClicked: confirm.close() }
                    AccelFilledButton {
                        objectName: "confirmClose"
                        text: "确定"
                        onClicked: {
                            confirm.answered = true
                            root.controller.answerClose(true)
                            confirm.close()
                        }
                    }
                }
            }
        }
    }
    FileDialog {
        id: pictureDialog
        fileMode: FileDialog.OpenFile
        nameFilters: ["图片 (*.jpg *.jpeg *.png *.bmp *.webp *.gif *.tif *.tiff *.apng)"]
        onAccepted: root.controller.uploadImageFile(selectedFile.toString())
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        AccelPageBar {
            Layout.fillWidth: true
            title: root.detail ? "工单详情" : "我的工单"
            canGoBack: root.detail || !!root.StackView.view
            backName: "ticketsBack"
            showsRefresh: !root.detail
            refreshName: "ticketsRefresh"
            onBack: root.goBack()
            onRefresh: root.controller.reloadTickets()
        }

        // List mode.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !root.detail

            AuthSpinner {
                anchors.centerIn: parent
                visible: root.controller.listLoading
                side: 32
                color: AppColors.textSecondary
            }
            ColumnLayout {
                anchors.centerIn: parent
                visible: !root.controller.listLoading && root.controller.tickets.length === 0
                spacing: 8
                CommonIcon { Layout.alignment: Qt.AlignHCenter; name: "support_agent"; size: 48; color: AppColors.textTertiary }
                Text {
                    objectName: "noTickets"
                    Layout.alignment: Qt.AlignHCenter
                    text: "暂无工单"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
            }
            ListView {
                id: ticketList
                objectName: "ticketList"
                anchors.fill: parent
                anchors.margins: 16
                anchors.bottomMargin: 0
                visible: !root.controller.listLoading && root.controller.tickets.length > 0
                spacing: 10
                clip: true
                boundsBehavior: Flickable.DragOverBounds
                onDragEnded: if (contentY < -72) root.controller.reloadTickets()
                footer: Item { width: 1; height: 88 }
                model: root.controller.tickets
                delegate: Rectangle {
                    required property int index
                    required property var modelData
                    objectName: "ticketRow"
                    width: ticketList.width
                    implicitHeight: cardColumn.implicitHeight + 28
                    radius: 14
                    color: AppColors.surface
                    border.color: AppColors.border
                    ColumnLayout {
                        id: cardColumn
                        x: 14
                        y: 14
                        width: parent.width - 28
                        spacing: 10
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 10
                            CommonIcon { name: "support_agent"; size: 20; color: AppColors.textSecondary }
                            Text {
                                Layout.fillWidth: true
                                text: modelData.subject
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                font.pixelSize: Theme.textSize(15)
                                font.bold: true
                                color: AppColors.textPrimary
                            }
                            AccelTicketChip { text: modelData.statusText; tint: root.chipColor(modelData.statusColor) }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            AccelTicketChip { text: modelData.levelText; tint: root.chipColor(modelData.levelColor) }
                            Item { Layout.fillWidth: true }
                            Text {
                                text: modelData.date
                                textFormat: Text.PlainText
                                font.pixelSize: Theme.textSize(12)
                                color: AppColors.textTertiary
                            }
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.controller.selectTicket(index)
                    }
                }
            }
            AccelFilledButton {
                objectName: "newTicket"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 20
                iconName: "add"
                text: "新建工单"
                onClicked: root.openCreate()
            }
        }

        // Detail mode.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.detail
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                Layout.margins: 16
                implicitHeight: headerColumn.implicitHeight + 28
                radius: 14
                color: AppColors.surface
                border.color: AppColors.border
                ColumnLayout {
                    id: headerColumn
                    x: 14
                    y: 14
                    width: parent.width - 28
                    spacing: 10
                    Text {
                        Layout.fillWidth: true
                        text: root.controller.selected.subject || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: Theme.textSize(17)
                        font.bold: true
                        color: AppColors.textPrimary
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        // A plain row: each chip keeps its text's width.
                        Row {
                            spacing: 8
                            AccelTicketChip {
                                objectName: "detailStatus"
                                text: root.controller.selected.statusText || ""
                                tint: root.chipColor(root.controller.selected.statusColor || "outline")
                            }
                            AccelTicketChip {
                                text: root.controller.selected.levelText || ""
                                tint: root.chipColor(root.controller.selected.levelColor || "textPrimary")
                            }
                        }
                        Item { Layout.fillWidth: true }
                        AccelTicketChip {
                            objectName: "closeChip"
                            visible: !root.selectedClosed
                            text: "关闭工单"
                            tint: AppColors.danger
                            MouseArea { anchors.fill: parent; onClicked: root.askClose() }
                        }
                    }
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                AuthSpinner {
                    anchors.centerIn: parent
                    visible: root.controller.detailLoading
                    side: 32
                    color: AppColors.textSecondary
                }
                Text {
                    anchors.centerIn: parent
                    visible: !root.controller.detailLoading && root.controller.messages.length === 0
                    text: "暂无消息"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
                ListView {
                    id: messageList
                    objectName: "messageList"
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    visible: !root.controller.detailLoading && root.controller.messages.length > 0
                    spacing: 12
                    clip: true
                    model: root.controller.messages
                    delegate: Item {
                        required property var modelData
                        width: messageList.width
                        implicitHeight: bubble.height
                        Rectangle {
                            id: bubble
                            readonly property real maxWidth: (root.Window.window ? root.Window.window.width : root.width) * 0.75
                            anchors.right: modelData.mine ? parent.right : undefined
                            anchors.left: modelData.mine ? undefined : parent.left
                            width: Math.min(maxWidth, parent.width, bubbleColumn.implicitWidth + 28)
                            height: bubbleColumn.implicitHeight + 24
                            radius: 14
                            color: modelData.mine ? AppColors.textPrimary : AppColors.surface
                            border.color: modelData.mine ? "transparent" : AppColors.border
                            readonly property color ink: modelData.mine ? AppColors.pageBg : AppColors.textPrimary
                            ColumnLayout {
                                id: bubbleColumn
                                x: 14
                                y: 12
                                width: bubble.width - 28
                                spacing: 6
                                Text {
                                    text: modelData.head + "  " + modelData.date
                                    textFormat: Text.PlainText
                                    font.pixelSize: Theme.textSize(11)
                                    color: bubble.ink
                                    opacity: 0.7
                                }
                                Repeater {
                                    model: modelData.parts
                                    delegate: Loader {
                                        required property var modelData
                                        Layout.fillWidth: true
                                        Layout.maximumWidth: bubble.maxWidth - 28
                                        sourceComponent: modelData.isImage ? pictureComponent : textComponent
                                        Component {
                                            id: textComponent
                                            Text {
                                                width: parent ? parent.width : implicitWidth
                                                text: modelData.text
                                                // Links show but do nothing; nothing is selectable.
                                                textFormat: Text.MarkdownText
                                                wrapMode: Text.Wrap
                                                font.pixelSize: Theme.textSize(14)
                                                color: bubble.ink
                                            }
                                        }
                                        Component {
                                            id: pictureComponent
                                            // The size the bubble's layout reserves: the picture
                                            // narrowed to the bubble keeps its proportions, with no
                                            // band below it on a narrow window.
                                            Item {
                                                implicitWidth: Math.min(picture.sourceSize.width, bubble.maxWidth - 28)
                                                implicitHeight: picture.sourceSize.width > 0
                                                    ? implicitWidth * picture.sourceSize.height / picture.sourceSize.width : 0
                                                Image {
                                                    id: picture
                                                    anchors.fill: parent
                                                    source: modelData.text
                                                    asynchronous: true
                                                    fillMode: Image.PreserveAspectFit
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // Reply box.
            Rectangle {
                Layout.fillWidth: true
                visible: !root.selectedClosed
                implicitHeight: replyRow.implicitHeight + 24
                color: AppColors.surface
                border.color: AppColors.border
                RowLayout {
                    id: replyRow
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 8
                    CommonIconButton {
                        objectName: "replyImage"
                        visible: root.controller.canUploadImage
                        iconName: "image"
                        iconColor: AppColors.textPrimary
                        CommonToolTip { text: "上传图片"; visible: parent.hovered }
                        onClicked: pictureDialog.open()
                    }
                    ScrollView {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.min(Math.max(replyField.implicitHeight, 40), 84)
                        TextArea {
                            id: replyField
                            objectName: "replyField"
                            placeholderText: "输入回复内容..."
                            placeholderTextColor: AppColors.mutedText
                            wrapMode: TextEdit.Wrap
                            color: AppColors.textPrimary
                            font.pixelSize: Theme.textSize(14)
                            text: root.controller.replyText
                            onTextChanged: if (text !== root.controller.replyText) root.controller.replyText = text
                        }
                    }
                    AccelFilledButton {
                        objectName: "sendReply"
                        implicitWidth: 56
                        enabled: !root.controller.sending
                        busy: root.controller.sending
                        iconName: "send"
                        onClicked: root.controller.sendReply()
                    }
                }
            }
        }
    }

    AccelMessageBar { id: messageBar }
}
