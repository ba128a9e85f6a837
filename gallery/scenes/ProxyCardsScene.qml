import QtQuick
import Quenzit

// Proxy cards of the three sizes in every delay state, selected and pinned.
SceneFrame {
    id: scene
    heading: "Proxy cards: expand, shrink, min × delay states, selected, pinned"

    readonly property var states: [
        { label: "never tested", delay: null, selected: false, pinned: false },
        { label: "testing", delay: 0, selected: false, pinned: false },
        { label: "timeout", delay: -1, selected: false, pinned: false },
        { label: "599", delay: 599, selected: false, pinned: false },
        { label: "600", delay: 600, selected: false, pinned: false },
        { label: "selected", delay: 86, selected: true, pinned: false },
        { label: "pinned", delay: 120, selected: false, pinned: true },
        { label: "selected and pinned", delay: 48, selected: true, pinned: true }
    ]

    Repeater {
        model: ["expand", "shrink", "min"]
        Section {
            id: section
            required property string modelData
            width: parent.width
            title: "cardType " + modelData
            ProxyCardMetrics { id: sectionMetrics; cardType: section.modelData }
            Flow {
                width: parent.width
                spacing: 8
                Repeater {
                    model: scene.states
                    ProxyCard {
                        required property var modelData
                        required property int index
                        width: Math.max(150, Math.min(220, (scene.width - 48 - 24) / 4))
                        height: sectionMetrics.itemHeight
                        metrics: sectionMetrics
                        cardType: section.modelData
                        groupName: "Auto"
                        groupType: "url-test"
                        name: index === 2 ? "🇯🇵 Tokyo 01 with a name long enough to wrap onto a second line and beyond"
                            : "🇸🇬 Singapore " + (index + 1) + " · " + modelData.label
                        type: index % 2 ? "Selector" : "Shadowsocks"
                        description: index % 2 ? "Selector(🇺🇸 Seattle 02)" : "Shadowsocks"
                        delay: modelData.delay
                        selected: modelData.selected
                        pinned: modelData.pinned
                    }
                }
            }
        }
    }
}
