import QtQuick
import Quenzit

SceneFrame {
    heading: "Empty states"

    Section {
        width: parent.width
        title: "The seven illustrations"
        Flow {
            width: parent.width
            spacing: 16
            Repeater {
                model: [logC, proxyC, dataC, profileC, scriptC, ruleC, connectionC]
                Loader { required property var modelData; sourceComponent: modelData; scale: 0.75; width: 150; height: 150
                    transformOrigin: Item.TopLeft }
            }
        }
    }

    Section {
        width: parent.width
        title: "NullStatus, and a missing drawing"
        Row {
            spacing: 16
            NullStatus {
                width: 300; height: 320
                label: "No profiles"
                illustration: profileC
            }
            NullStatus {
                width: 300; height: 320
                label: "Drawing missing"
                illustration: Component { EmptyIllustration { asset: "missing.svg"; points: 6; innerRadiusRatio: 0.7; pointRounding: 0.4 } }
            }
        }
    }

    Component { id: logC; LogEmptyIllustration {} }
    Component { id: proxyC; ProxyEmptyIllustration {} }
    Component { id: dataC; DataEmptyIllustration {} }
    Component { id: profileC; ProfileEmptyIllustration {} }
    Component { id: scriptC; ScriptEmptyIllustration {} }
    Component { id: ruleC; RuleEmptyIllustration {} }
    Component { id: connectionC; ConnectionEmptyIllustration {} }
}
