import QtQuick
import Quenzit

SceneFrame {
    id: scene
    heading: "Theme: colour roles"

    Section {
        width: parent.width
        title: "Colour roles"
        Flow {
            id: swatches
            width: parent.width
            spacing: 8
            // As many columns of about 150 as fit, at least three.
            readonly property int columns: Math.max(3, Math.floor((width + spacing) / 156))
            Repeater {
                model: Object.keys(Theme.roles).sort()
                RoundedBox {
                    required property string modelData
                    width: Math.floor((swatches.width - swatches.spacing * (swatches.columns - 1)) / swatches.columns)
                    height: 44
                    radius: Theme.shape.small
                    color: Theme.roles[modelData]
                    borderColor: Theme.outlineVariant
                    borderWidth: 1
                    Text {
                        anchors.fill: parent
                        anchors.margins: 6
                        text: parent.modelData
                        font: Theme.labelSmall
                        wrapMode: Text.WrapAnywhere
                        color: Theme.roles[parent.modelData].hslLightness > 0.55 ? "#1D1B20" : "#FFFFFF"
                    }
                }
            }
        }
    }
}
