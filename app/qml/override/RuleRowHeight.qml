pragma Singleton
import QtQuick
import Quenzit

// The fixed height of every rule row, measured once per process from the body-large and
// body-medium lines (OverrideRules keeps the first value).
QtObject {
    readonly property FontMetrics _large: FontMetrics { font: Theme.bodyLarge }
    readonly property FontMetrics _medium: FontMetrics { font: Theme.bodyMedium }
    readonly property real value: OverrideRules.ruleItemHeight(_large.height, _medium.height)
}
