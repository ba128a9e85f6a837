import QtQuick
import Quenzit

// The line heights a proxy card is laid out by, under the current text scale, and the fixed
// card height of each size. Changing the text scale changes them all.
QtObject {
    id: metrics

    property string cardType: "expand"

    readonly property FontMetrics _bodyMedium: FontMetrics { font: Theme.bodyMedium }
    readonly property FontMetrics _bodySmall: FontMetrics { font: Theme.bodySmall }
    readonly property FontMetrics _labelSmall: FontMetrics { font: Theme.labelSmall }

    readonly property real bodyMedium: Math.ceil(_bodyMedium.height)
    readonly property real bodySmall: Math.ceil(_bodySmall.height)
    readonly property real labelSmall: Math.ceil(_labelSmall.height)
    readonly property real itemHeight: ProxiesRules.itemHeight(cardType, bodyMedium, bodySmall, labelSmall)
}
