import QtQuick
import Quenzit

SceneFrame {
    id: scene
    heading: "List rows"
    property var host: null
    property bool switchValue: true
    property string mode: "rule"

    Section {
        width: parent.width
        title: "ListItem: plain with and without a tap, switch, input (with Reset), options, open"
        Column {
            width: Math.min(parent.width, 560)
            ListItem {
                width: parent.width
                title: "Plain row"
                subtitle: "Taps run onTap"
                leading: Component { CommonIcon { name: "info" } }
                onTap: () => {}
            }
            ListItem {
                width: parent.width
                title: "Plain row without a tap action"
                leading: Component { CommonIcon { name: "block" } }
            }
            ListItem {
                width: parent.width
                title: "Allow LAN"
                subtitle: "The switch shows the caller's value"
                leading: Component { CommonIcon { name: "lan" } }
                delegate: SwitchRowDelegate {
                    value: scene.switchValue
                    onChanged: value => scene.switchValue = value
                }
            }
            ListItem {
                width: parent.width
                title: "Mixed port"
                subtitle: "7890"
                leading: Component { CommonIcon { name: "adjust" } }
                delegate: InputRowDelegate { title: "Mixed port"; value: "7890"; resetValue: "7893" }
            }
            ListItem {
                width: parent.width
                title: "Mode"
                subtitle: scene.mode
                leading: Component { CommonIcon { name: "alt_route" } }
                trailing: Component { CommonIcon { name: "chevron_right" } }
                delegate: OptionsRowDelegate {
                    title: "Mode"
                    options: ["rule", "global", "direct"]
                    value: scene.mode
                    onChanged: value => { if (value !== null) scene.mode = value }
                }
            }
            ListItem {
                width: parent.width
                title: "Bypass domains"
                subtitle: "Opens a page"
                leading: Component { CommonIcon { name: "domain" } }
                delegate: OpenRowDelegate {
                    page: Component { ListInputPage { title: "Bypass domains"; items: ["localhost", "*.lan"] } }
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "Radio rows in a CommonRadioGroup (global chosen)"
        CommonRadioGroup {
            id: group
            width: Math.min(parent.width, 560)
            groupValue: "global"
            Column {
                width: group.width
                Repeater {
                    model: ["rule", "global", "direct"]
                    ListItem {
                        required property string modelData
                        width: parent.width
                        title: modelData
                        delegate: RadioRowDelegate { value: modelData; onTap: () => {} }
                    }
                }
            }
        }
    }
}
