import QtQuick
import Quenzit

// The quota of a subscription: a progress bar of the share used (full when over quota) and the
// line "<used> / <total> · <expiry date or Long term effective>". Nothing without a quota (no
// info, or total 0). `subscriptionInfo` carries upload, download, total (bytes) and expire
// (seconds since the epoch, 0 for none).
Item {
    id: root

    property var subscriptionInfo: null
    readonly property var usage: (subscriptionInfo
        ? WidgetRules.subscriptionUsage(subscriptionInfo.upload || 0, subscriptionInfo.download || 0,
                                        subscriptionInfo.total || 0, subscriptionInfo.expire || 0,
                                        L10n.tr.text("infiniteTime"))
        : null) || null
    readonly property string line: usage ? usage.line : ""

    visible: usage !== null
    implicitWidth: usage ? column.implicitWidth : 0
    implicitHeight: usage ? column.implicitHeight : 0

    Column {
        id: column
        width: root.width
        visible: root.usage !== null

        RoundedBox {
            objectName: "quotaBar"
            width: root.width
            height: 6
            radius: 3
            color: Theme.opacity15(Theme.primary)
            RoundedBox {
                width: parent.width * Math.max(0, Math.min(1, root.usage ? root.usage.progress : 0))
                height: parent.height
                radius: 3
                color: Theme.primary
            }
        }
        Item { width: 1; height: 8 }
        Text {
            objectName: "quotaLine"
            width: root.width
            text: root.line
            font: Theme.labelMedium
            color: Theme.opacity80(Theme.onSurface)
            textFormat: Text.PlainText
            elide: Text.ElideRight
        }
        Item { width: 1; height: 4 }
    }
}
