import QtQuick
import Quenzit

SceneFrame {
    heading: "Buttons, chips and fields"

    Section {
        width: parent.width
        title: "Buttons"
        Flow {
            width: parent.width
            spacing: 12
            CommonTextButton { text: "Cancel" }
            CommonTextButton { text: "Disabled"; enabled: false }
            CommonFilledButton { text: "Confirm" }
            CommonFilledButton { text: "Tonal"; tonal: true }
            CommonFilledButton { text: "Disabled"; enabled: false }
            CommonIconButton { iconName: "settings" }
            CommonIconButton { iconName: "delete"; enabled: false }
        }
    }

    Section {
        width: parent.width
        title: "Compact themes"
        Flow {
            width: parent.width
            spacing: 12
            CommonMinIconButtonTheme {
                Row {
                    spacing: 0
                    CommonIconButton { iconName: "edit" }
                    CommonIconButton { iconName: "content_copy" }
                    CommonIconButton { iconName: "more_vert" }
                }
            }
            CommonMinFilledButtonTheme {
                Row {
                    spacing: 8
                    CommonFilledButton { text: "Undo"; tonal: true }
                    CommonFilledButton { text: "Retry" }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "Chips"
        Flow {
            width: parent.width
            spacing: 8
            CommonChip { label: "Action" }
            CommonChip { label: "With avatar"; avatar: "bolt" }
            CommonChip { label: "example.com"; type: "delete" }
            CommonChip { label: "Proxy group"; type: "delete"; avatar: "dns" }
        }
    }

    Section {
        width: parent.width
        title: "Fields"
        Column {
            width: Math.min(parent.width, 360)
            spacing: 16
            CommonTextField { width: parent.width; labelText: "Name" }
            CommonTextField { width: parent.width; labelText: "URL"; text: "https://example.com/profile.yaml" }
            CommonTextField { width: parent.width; placeholderText: "Borderless editor"; background: NoInputBorder {} }
        }
    }
}
