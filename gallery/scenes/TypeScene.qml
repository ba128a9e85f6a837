import QtQuick
import Quenzit

SceneFrame {
    heading: "Theme: type, shapes, elevation, icons"

    Section {
        width: parent.width
        title: "Type scale"
        Column {
            width: parent.width
            spacing: 4
            Repeater {
                model: ["displaySmall", "headlineMedium", "headlineSmall", "titleLarge", "titleMedium",
                        "titleSmall", "labelLarge", "labelMedium", "labelSmall", "bodyLarge", "bodyMedium",
                        "bodySmall"]
                Text {
                    required property string modelData
                    width: parent.width
                    elide: Text.ElideRight
                    text: modelData + " — The quick brown fox"
                    font: Theme[modelData]
                    color: Theme.onSurface
                }
            }
            Text { text: "bold: " + "The quick brown fox"; font: Theme.toBold(Theme.bodyMedium); color: Theme.onSurface }
            Text { text: "light: The quick brown fox"; font: Theme.bodyMedium; color: Theme.toLight(Theme.onSurface) }
            Text { text: "adjustSize(+4): The quick brown fox"; font: Theme.adjustSize(Theme.bodyMedium, 4); color: Theme.onSurface }
            Text { text: "JetBrainsMono: 0O 1lI {} => != 127.0.0.1:7890"; font: Theme.toJetBrainsMono(Theme.bodyMedium); color: Theme.onSurface }
            Text { text: "中文 日本語 Русский 😀🇯🇵"; font: Theme.bodyLarge; color: Theme.onSurface }
        }
    }

    Section {
        width: parent.width
        title: "Shapes, elevation and icons"
        Flow {
            width: parent.width
            spacing: 12
            Repeater {
                model: ["extraSmall", "small", "medium", "large", "extraLarge"]
                RoundedBox {
                    required property string modelData
                    required property int index
                    width: 96
                    height: 64
                    radius: Theme.shape[modelData]
                    color: Theme.surfaceAt([0, 1, 3, 6, 12][index])
                    borderColor: Theme.outlineVariant
                    borderWidth: 1
                    Text {
                        anchors.centerIn: parent
                        text: parent.modelData
                        font: Theme.labelSmall
                        color: Theme.onSurfaceVariant
                    }
                }
            }
            RoundedBox {
                width: 96
                height: 64
                topLeftRadius: 24
                topRightRadius: 4
                bottomRightRadius: 24
                bottomLeftRadius: 0
                color: Theme.primaryContainer
                Text { anchors.centerIn: parent; text: "corners"; font: Theme.labelSmall; color: Theme.onPrimaryContainer }
            }
            Repeater {
                model: ["settings", "home", "expand_more", "close", "search", "wifi", "delete", "check_circle"]
                CommonIcon {
                    required property string modelData
                    name: modelData
                    size: 32
                    color: Theme.onSurface
                }
            }
        }
    }
}
