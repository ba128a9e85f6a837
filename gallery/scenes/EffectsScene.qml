import QtQuick
import QtQuick.Templates as T
import Quenzit

SceneFrame {
    heading: "Effects"

    component Swatches: Row {
        spacing: 6
        Repeater {
            model: ["#FF0000", "#00FF00", "#0000FF", "#FFC107", "#6750A4", "#FFFFFF", "#000000"]
            Rectangle { required property string modelData; width: 36; height: 36; radius: 8; color: modelData }
        }
    }

    Section {
        width: parent.width
        title: "DisabledMask: off, on"
        Column {
            spacing: 12
            DisabledMask { Swatches {} }
            DisabledMask { disabled: true; Swatches {} }
            DisabledMask {
                disabled: true
                Row {
                    spacing: 12
                    CommonFilledButton { text: "Greyed" }
                    CommonChip { label: "Chip"; avatar: "bolt" }
                    EmojiText { text: "🇯🇵 😀"; font: Theme.titleLarge }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "ActivateBox (inactive: looks the same, takes no input)"
        Row {
            spacing: 12
            ActivateBox { active: true; CommonFilledButton { text: "Active" } }
            ActivateBox { active: false; CommonFilledButton { text: "Inactive" } }
        }
    }

    Section {
        width: parent.width
        title: "Drag image (CommonProxyDecorator)"
        Column {
            width: Math.min(parent.width, 420)
            spacing: 8
            RoundedBox {
                width: parent.width; height: 48; radius: Theme.shape.medium; color: Theme.surfaceContainer
                Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Resting row"; font: Theme.bodyLarge; color: Theme.onSurface }
            }
            CommonProxyDecorator {
                width: parent.width
                animation: 1
                RoundedBox {
                    width: parent.width; height: 48; radius: Theme.shape.medium; color: Theme.surfaceAt(6)
                    borderColor: Theme.primary; borderWidth: 1
                    Text { x: 16; anchors.verticalCenter: parent.verticalCenter; text: "Row being dragged (1.02)"; font: Theme.bodyLarge; color: Theme.onSurface }
                }
            }
        }
    }
}
