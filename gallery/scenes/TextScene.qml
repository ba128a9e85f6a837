import QtQuick
import Quenzit

SceneFrame {
    heading: "Text and time"

    Section {
        width: parent.width
        title: "TooltipText"
        Column {
            width: parent.width
            spacing: 48
            TooltipText { width: parent.width; text: "A short text that fits" }
            TooltipText {
                id: cut
                width: Math.min(parent.width, 260)
                maximumLineCount: 1
                text: "A long text that does not fit its width and is cut, with its whole content in a tooltip"
                Component.onCompleted: toolTip.open()
            }
        }
    }

    Section {
        width: parent.width
        title: "EmojiText"
        Column {
            width: parent.width
            spacing: 8
            EmojiText { width: parent.width; text: "Tokyo 🇯🇵 · Family 👨‍👩‍👧‍👦 · Keycap 1️⃣ · Thumbs 👍🏽 · <b>not bold</b>" }
            EmojiText { width: parent.width; text: "🚀 Fast node 香港 01"; font: Theme.titleMedium }
            EmojiText {
                width: Math.min(parent.width, 240)
                maxLines: 2
                text: "A long name with 🎉 emoji that wraps onto more lines than it may show, so it is clipped 🙂"
            }
        }
    }

    Section {
        width: parent.width
        title: "LastUpdateTimeText"
        Column {
            spacing: 4
            Repeater {
                model: [30, 61, 3 * 3600, 2 * 86400, 30 * 86400, 365 * 86400, -600]
                LastUpdateTimeText {
                    required property var modelData
                    readonly property real fixedNow: Date.UTC(2025, 0, 1)
                    now: () => fixedNow
                    dateTime: fixedNow - modelData * 1000
                }
            }
        }
    }

    Section {
        width: parent.width
        title: "SubscriptionInfoView"
        Column {
            width: Math.min(parent.width, 360)
            spacing: 16
            SubscriptionInfoView {
                width: parent.width
                subscriptionInfo: ({ upload: 3 * 1073741824, download: 20 * 1073741824, total: 100 * 1073741824, expire: 1767225600 })
            }
            SubscriptionInfoView {
                width: parent.width
                subscriptionInfo: ({ upload: 1073741824, download: 0, total: 2 * 1073741824, expire: 0 })
            }
            SubscriptionInfoView {
                width: parent.width
                subscriptionInfo: ({ upload: 5, download: 5, total: 0, expire: 0 })
            }
        }
    }
}
