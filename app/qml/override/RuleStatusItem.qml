import QtQuick
import Quenzit

// A rule's kernel line (mono, at most two lines) with a switch: the switch and a tap on the row
// both report the opposite of `isEnabled` through `onChanged`.
Item {
    id: root

    property string rawValue
    property bool isEnabled: true
    property var onChanged: null

    implicitWidth: 320
    implicitHeight: row.implicitHeight

    function _change(value) {
        if (typeof onChanged === "function")
            onChanged(value)
    }

    DecorationListItem {
        id: row
        anchors.fill: parent
        onPressed: () => root._change(!root.isEnabled)
        trailing: Component {
            CommonSwitch {
                objectName: "ruleSwitch"
                value: root.isEnabled
                onToggledTo: value => root._change(value)
            }
        }
    }
    TooltipText {
        objectName: "ruleRawValue"
        x: 16
        width: Math.max(0, root.width - x - 88)
        anchors.verticalCenter: parent.verticalCenter
        text: root.rawValue
        font: Theme.toJetBrainsMono(Theme.bodyMedium)
        color: row.card.foregroundColor
        maximumLineCount: 2
        elide: Text.ElideRight
        wrapMode: Text.WrapAnywhere
        textFormat: Text.PlainText
    }
}
