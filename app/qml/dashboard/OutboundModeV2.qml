import QtQuick
import Quenzit

// The one-row mode switch: rule, global and direct as segments, the thumb and the strip under
// the bar in the colour of the current mode.
CommonCard {
    id: root

    property var dashState: null
    readonly property string mode: dashState ? dashState.mode : "rule"
    readonly property var _colors: ({
        rule: { thumb: Theme.secondaryContainer, label: Theme.onSecondaryContainer },
        global: { thumb: DashboardRules.colors(Object.assign({ dark: ThemeSource.dark }, Theme.roles)).upload, label: Theme.onPrimaryContainer },
        direct: { thumb: Theme.tertiaryContainer, label: Theme.onTertiaryContainer }
    })
    readonly property color thumbColor: (_colors[mode] || _colors.rule).thumb

    implicitHeight: DashboardRules.widgetHeight(1, Theme.textScaleFactor)
    tapAction: () => {}

    Item {
        x: 12
        y: 12
        width: root.width - 24
        height: root.height - 24

        CommonTabBar {
            id: bar
            objectName: "modeBar"
            width: parent.width
            height: Math.max(0, root.height - Theme.ap(8) - 24)
            // The segments, and the thumb with them, fill the bar down to the strip.
            segmentHeight: height
            segments: ["rule", "global", "direct"].map(m => ({ value: m, label: L10n.tr.byName(m) }))
            selectedValue: root.mode
            thumbColor: root.thumbColor
            labelColor: (root._colors[root.mode] || root._colors.rule).label
            onValueChanged: value => { if (root.dashState) root.dashState.changeMode(value) }
        }
        Rectangle {
            anchors.top: bar.bottom
            width: parent.width
            height: Theme.ap(8)
            color: root.thumbColor
            opacity: 0.5
        }
    }
}
