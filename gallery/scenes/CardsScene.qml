import QtQuick
import Quenzit

SceneFrame {
    id: scene
    heading: "Cards and info rows"
    property var host: null

    Section {
        width: parent.width
        title: "CommonCard: plain / filled × idle, selected, invalid, no tap action"
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: [
                    { type: "plain", sel: false, inv: false, tap: true, text: "plain" },
                    { type: "plain", sel: true, inv: false, tap: true, text: "plain selected" },
                    { type: "plain", sel: false, inv: true, tap: true, text: "plain invalid" },
                    { type: "plain", sel: false, inv: false, tap: false, text: "plain, no action" },
                    { type: "filled", sel: false, inv: false, tap: true, text: "filled" },
                    { type: "filled", sel: true, inv: false, tap: true, text: "filled selected" },
                    { type: "filled", sel: false, inv: true, tap: true, text: "filled invalid" },
                    { type: "filled", sel: true, inv: true, tap: false, text: "filled, no action" }
                ]
                CommonCard {
                    id: card
                    required property var modelData
                    width: 170
                    height: 56
                    type: modelData.type
                    isSelected: modelData.sel
                    isInvalid: modelData.inv
                    tapAction: modelData.tap ? () => {} : null
                    Text {
                        anchors.centerIn: parent
                        text: card.modelData.text
                        font: Theme.bodyMedium
                        color: card.foregroundColor
                    }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "Radius 0, a shape with its own corners, a header, a tall child in a low card"
        Flow {
            width: parent.width
            spacing: 12
            CommonCard {
                width: 140; height: 72; type: "filled"; radius: 0; tapAction: () => {}
                Text { anchors.centerIn: parent; text: "radius 0"; color: Theme.onSurfaceVariant }
            }
            CommonCard {
                width: 140; height: 72; type: "plain"; radius: 40; tapAction: () => {}
                shape: ({ topLeft: 24, bottomRight: 24 })
                Text { anchors.centerIn: parent; text: "shape wins"; color: Theme.onSurfaceVariant }
            }
            CommonCard {
                width: 220; type: "filled"; tapAction: () => {}
                info: Info { label: "Traffic usage"; iconData: "data_usage" }
                Text { x: 16; width: 188; height: 40; text: "Content under a header"; color: Theme.onSurfaceVariant; verticalAlignment: Text.AlignVCenter }
            }
            CommonCard {
                width: 220; height: 90; type: "plain"; tapAction: () => {}
                info: Info { label: "Low card"; iconData: "height" }
                Rectangle { x: 16; width: 188; height: 200; color: Theme.tertiaryContainer }
            }
            CommonCard {
                width: 160; height: 72; type: "plain"; enterAnimated: true; tapAction: () => {}
                Text { anchors.centerIn: parent; text: "entered"; color: Theme.onSurfaceVariant }
            }
        }
    }

    Section {
        width: parent.width
        title: "InfoHeader without and with actions; a cut label"
        Column {
            width: Math.min(parent.width, 360)
            spacing: 8
            InfoHeader {
                width: parent.width
                info: Info { label: "Without actions"; iconData: "tune" }
            }
            InfoHeader {
                width: parent.width
                info: Info { label: "With actions"; iconData: "tune" }
                CommonIconButton { iconName: "edit" }
                CommonIconButton { iconName: "delete" }
            }
            InfoHeader {
                width: 220
                info: Info { label: "A header label far too long to fit its row"; iconData: "label" }
            }
        }
    }

    Section {
        width: parent.width
        title: "SelectIcon, SettingInfoCard, SettingTextCard, InfoMessageButton"
        Flow {
            width: parent.width
            spacing: 12
            SelectIcon {}
            SettingInfoCard {
                isSelected: true; tapAction: () => {}
                cardInfo: Info { label: "System"; iconData: "computer" }
            }
            SettingInfoCard {
                tapAction: () => {}
                cardInfo: Info { label: "Light"; iconData: "light_mode" }
            }
            SettingTextCard { label: "English"; isSelected: true; tapAction: () => {} }
            SettingTextCard { label: "日本語"; tapAction: () => {} }
            InfoMessageButton { message: "Explains the setting"; host: scene.host }
        }
    }

    Section {
        width: parent.width
        title: "MoreActionButton"
        Column {
            width: Math.min(parent.width, 420)
            MoreActionButton { width: parent.width; label: "Override"; tapAction: () => {} }
            MoreActionButton {
                width: parent.width; label: "With a trailing part"; tapAction: () => {}
                trailing: Component { Text { text: "3"; color: Theme.primary; font: Theme.labelLarge } }
            }
        }
    }
}
