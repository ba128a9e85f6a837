import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quenzit

// The full benefits of one plan as a bottom sheet the user drags between 45 % and 92 % of the
// window height; it opens at 78 %. Its content is fixed when it opens.
AccelPopup {
    id: root

    sheet: true

    required property var detail
    property real fraction: 0.78

    signal purchase()

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    width: parent ? Math.min(parent.width, 640) : 400
    height: parent ? parent.height * fraction : 400
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: 20
    topPadding: 8
    onClosed: root.destroy()

    background: Rectangle {
        color: AppColors.surface
        radius: 24
    }

    contentItem: ColumnLayout {
        spacing: 14

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 20
            Rectangle {
                anchors.centerIn: parent
                width: 40
                height: 4
                radius: 2
                color: AppColors.border
            }
            // Dragging the handle resizes the sheet within its bounds.
            DragHandler {
                target: null
                yAxis.enabled: true
                xAxis.enabled: false
                property real startFraction: root.fraction
                onActiveChanged: if (active) startFraction = root.fraction
                onTranslationChanged: root.fraction = Math.max(0.45, Math.min(0.92,
                    startFraction - translation.y / root.parent.height))
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            CommonIcon { name: "workspace_premium"; color: AppColors.textPrimary }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    text: root.detail.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: Theme.textSize(17)
                    font.bold: true
                    color: AppColors.textPrimary
                }
                Text {
                    text: root.detail.traffic
                    textFormat: Text.PlainText
                    font.pixelSize: Theme.textSize(13)
                    color: AppColors.textSecondary
                }
            }
            Text {
                visible: root.detail.hasPrice
                text: root.detail.priceText
                textFormat: Text.PlainText
                font.pixelSize: Theme.textSize(20)
                font.bold: true
                color: AppColors.textPrimary
            }
        }

        Text {
            text: "完整套餐权益"
            font.pixelSize: Theme.textSize(15)
            font.bold: true
            color: AppColors.textPrimary
        }

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentHeight: body.implicitHeight
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 8
                Text {
                    objectName: "detailHtml"
                    visible: root.detail.html.length > 0
                    Layout.fillWidth: true
                    // Benefit descriptions are rich text by design; links stay inert.
                    text: "<style>a { color: #3B82F6; text-decoration: underline; } p { margin: 0 0 8px 0; }</style>"
                          + root.detail.html
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    lineHeight: 1.45
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textPrimary
                }
                Repeater {
                    model: root.detail.html.length > 0 ? [] : root.detail.features
                    delegate: RowLayout {
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8
                        CommonIcon {
                            Layout.alignment: Qt.AlignTop
                            name: modelData.support ? "check_circle" : "cancel"
                            size: 18
                            color: modelData.support ? AppColors.success : AppColors.danger
                        }
                        Text {
                            Layout.fillWidth: true
                            text: modelData.text
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            opacity: modelData.support ? 1 : 0.6
                            font.pixelSize: Theme.textSize(14)
                            color: AppColors.featureText
                        }
                    }
                }
                Text {
                    visible: root.detail.html.length === 0 && root.detail.features.length === 0
                    text: "暂无套餐说明"
                    font.pixelSize: Theme.textSize(14)
                    color: AppColors.textSecondary
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            AccelOutlineButton {
                Layout.fillWidth: true
                text: "关闭"
                onClicked: root.close()
            }
            AccelFilledButton {
                objectName: "detailSubscribe"
                Layout.fillWidth: true
                text: "立即订阅"
                onClicked: {
                    root.close()
                    root.purchase()
                }
            }
        }
    }
}
