import QtQuick
import Quenzit

SceneFrame {
    heading: "Segmented tab bar"

    Section {
        width: parent.width
        title: "CommonTabBar: rule selected; global with a long label; nothing selected, direct disabled"
        Column {
            spacing: 12
            Rectangle {
                width: 360; height: 36; radius: 12; color: Theme.surfaceContainer
                CommonTabBar {
                    x: 4; y: 4; width: 352
                    segments: [{ value: "rule", label: "Rule" }, { value: "global", label: "Global" },
                        { value: "direct", label: "Direct" }]
                    selectedValue: "rule"
                    onValueChanged: value => selectedValue = value
                }
            }
            Rectangle {
                width: 360; height: 36; radius: 12; color: Theme.surfaceContainer
                CommonTabBar {
                    x: 4; y: 4; width: 352
                    segments: [{ value: 1, label: "Tab" }, { value: 2, label: "A much longer label here" },
                        { value: 3, label: "List" }, { value: 4, label: "Map" }]
                    selectedValue: 2
                    thumbColor: Theme.primaryContainer
                    onValueChanged: value => selectedValue = value
                }
            }
            Rectangle {
                width: 360; height: 36; radius: 12; color: Theme.surfaceContainer
                CommonTabBar {
                    x: 4; y: 4; width: 352
                    segments: [{ value: "rule", label: "Rule" }, { value: "global", label: "Global" },
                        { value: "direct", label: "Direct" }]
                    disabledValues: ["direct"]
                    onValueChanged: value => selectedValue = value
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "Right to left: the first entry is rightmost; natural width"
        Column {
            spacing: 12
            Rectangle {
                width: 360; height: 36; radius: 12; color: Theme.surfaceContainer
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                CommonTabBar {
                    x: 4; y: 4; width: 352
                    segments: [{ value: "rule", label: "Rule" }, { value: "global", label: "Global" },
                        { value: "direct", label: "Direct" }]
                    selectedValue: "rule"
                    onValueChanged: value => selectedValue = value
                }
            }
            Rectangle {
                width: natural.implicitWidth + 8; height: 36; radius: 12; color: Theme.surfaceContainer
                CommonTabBar {
                    id: natural
                    x: 4; y: 4
                    segments: [{ value: "a", label: "One" }, { value: "b", label: "Two" }]
                    selectedValue: "b"
                    onValueChanged: value => selectedValue = value
                }
            }
        }
    }
}
