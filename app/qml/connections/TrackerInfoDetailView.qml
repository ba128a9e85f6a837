import QtQuick
import Quenzit

// Every known property of one connection record as label and value: the label at the start,
// the value end-aligned and wrapping, 16 apart, both at the top; all text can be selected and
// copied. `entries` are { label (message key), value, isChains, chains }; chain chips here do
// nothing when pressed.
CommonFlickable {
    id: root

    property var entries: []

    contentHeight: column.implicitHeight + 24
    clip: true

    Column {
        id: column
        y: 12
        width: root.width
        Repeater {
            model: root.entries
            delegate: Item {
                id: entry
                required property var modelData
                required property int index
                objectName: "detailEntry_" + modelData.label
                width: column.width
                implicitHeight: Math.max(labelText.implicitHeight, valuePart.height) + 24

                TextEdit {
                    id: labelText
                    x: 16
                    y: 12
                    width: Math.min(implicitWidth, (entry.width - 48) / 2)
                    readOnly: true
                    selectByMouse: true
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    text: L10n.tr.text(entry.modelData.label)
                    font: Theme.bodyLarge
                    color: Theme.onSurface
                    selectionColor: Theme.withAlpha(Theme.primary, 80)
                }
                Item {
                    id: valuePart
                    x: labelText.x + labelText.width + 16
                    y: 12
                    width: entry.width - x - 16
                    height: entry.modelData.isChains ? chips.height : valueText.height
                    TextEdit {
                        id: valueText
                        objectName: "detailValue"
                        visible: !entry.modelData.isChains
                        width: parent.width
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.WrapAnywhere
                        horizontalAlignment: TextEdit.AlignRight
                        text: entry.modelData.value
                        font: Theme.bodyLarge
                        color: Theme.onSurfaceVariant
                        selectionColor: Theme.withAlpha(Theme.primary, 80)
                    }
                    Flow {
                        id: chips
                        visible: entry.modelData.isChains
                        width: parent.width
                        spacing: 8
                        layoutDirection: Qt.RightToLeft
                        Repeater {
                            model: entry.modelData.isChains ? entry.modelData.chains : []
                            delegate: CommonChip {
                                required property string modelData
                                label: modelData
                                labelStyle: Theme.bodySmall
                            }
                        }
                    }
                }
            }
        }
    }
}
