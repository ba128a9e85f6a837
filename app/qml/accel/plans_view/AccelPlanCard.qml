import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// One plan of the store: name and traffic, period chips, price, the benefit preview and the two
// controls. The chosen card is drawn emphasised.
Rectangle {
    id: root

    required property var card

    signal select()
    signal chooseOption(string key)
    signal showDetail()
    signal subscribe()

    radius: 20
    color: AppColors.surface
    border.width: card.selected ? 2 : 1
    border.color: card.selected ? AppColors.textPrimary : AppColors.border
    Behavior on border.width { NumberAnimation { duration: 200 } }

    MouseArea {
        anchors.fill: parent
        onClicked: root.select()
    }

    // The height the content needs: the grid's fixed height, unless a large text scale needs more.
    implicitHeight: content.implicitHeight + 40

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12

        RowLayout {
            spacing: 12
            Rectangle {
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                radius: 12
                color: root.card.selected ? AppColors.primaryAction : AppColors.surfaceLow
                CommonIcon {
                    anchors.centerIn: parent
                    name: "workspace_premium"
                    color: root.card.selected ? AppColors.onPrimaryAction : AppColors.textPrimary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: root.card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: Theme.textSize(17)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Text {
                    Layout.fillWidth: true
                    text: root.card.traffic
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.textSecondary
                }
            }
        }

        ColumnLayout {
            visible: root.card.options.length >= 2
            Layout.fillWidth: true
            spacing: 6
            Text {
                text: "选择规格"
                font.pixelSize: Theme.textSize(12)
                color: AppColors.textSecondary
            }
            ListView {
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                orientation: ListView.Horizontal
                spacing: 6
                clip: true
                model: root.card.options
                delegate: AbstractButton {
                    required property var modelData
                    readonly property bool chosen: modelData.key === root.card.selectedKey
                    implicitHeight: 30
                    implicitWidth: chipLabel.implicitWidth + 20
                    onClicked: root.chooseOption(modelData.key)
                    background: Rectangle {
                        radius: 15
                        color: parent.chosen ? AppColors.primaryAction : AppColors.surfaceLow
                        border.color: parent.chosen ? AppColors.primaryAction : AppColors.border
                    }
                    contentItem: Text {
                        id: chipLabel
                        text: modelData.label
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: Theme.textSize(12)
                        color: parent.chosen ? AppColors.onPrimaryAction : AppColors.textPrimary
                    }
                }
            }
        }

        Row {
            visible: root.card.hasPrice
            Layout.fillWidth: true
            spacing: 4
            Text {
                id: priceLabel
                objectName: "cardPrice"
                text: root.card.priceText
                textFormat: Text.PlainText
                fontSizeMode: Text.HorizontalFit
                width: Math.min(implicitWidth, root.width - 100)
                font.pixelSize: Theme.textSize(30)
                minimumPixelSize: 14
                font.bold: true
                color: AppColors.textPrimary
            }
            Text {
                anchors.baseline: priceLabel.baseline
                visible: root.card.unit.length > 0
                text: root.card.unit
                font.pixelSize: Theme.textSize(14)
                color: AppColors.textSecondary
            }
        }

        // The preview of the benefits: two of them and a line saying how many more, or the first
        // lines of the description; 82 high, or what its lines need under a large text scale.
        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(82, features.visible ? features.implicitHeight : description.implicitHeight)
            clip: true
            ColumnLayout {
                id: features
                anchors.fill: parent
                spacing: 6
                visible: root.card.features.length > 0
                Repeater {
                    model: root.card.features
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 6
                        CommonIcon {
                            name: modelData.support ? "check_circle" : "cancel"
                            size: 16
                            color: modelData.support ? AppColors.success : AppColors.danger
                        }
                        Text {
                            Layout.fillWidth: true
                            text: modelData.text
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: Theme.textSize(13)
                            opacity: modelData.support ? 1 : 0.6
                            color: AppColors.featureText
                        }
                    }
                }
                Text {
                    visible: root.card.moreLine.length > 0
                    text: root.card.moreLine
                    font.pixelSize: Theme.textSize(12)
                    color: AppColors.textSecondary
                }
                Item { Layout.fillHeight: true }
            }
            Text {
                id: description
                anchors.fill: parent
                visible: root.card.features.length === 0
                text: root.card.noDescription ? "暂无套餐说明" : root.card.previewText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                font.pixelSize: Theme.textSize(13)
                color: AppColors.featureText
            }
        }

        Item { Layout.fillHeight: true }

        AccelOutlineButton {
            Layout.fillWidth: true
            text: "查看完整权益"
            onClicked: root.showDetail()
        }
        AbstractButton {
            objectName: "subscribeButton"
            Layout.fillWidth: true
            implicitHeight: 44
            onClicked: root.subscribe()
            background: Rectangle {
                radius: 12
                color: root.card.selected ? AppColors.primaryAction : AppColors.surfaceLow
                border.color: AppColors.border
            }
            contentItem: Text {
                text: "立即订阅"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.textSize(15)
                font.bold: true
                color: root.card.selected ? AppColors.onPrimaryAction : AppColors.textPrimary
            }
        }
    }
}
