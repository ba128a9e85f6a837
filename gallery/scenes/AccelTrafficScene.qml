import QtQuick
import Quenzit

// The traffic history with 15 daily records (the chart shows the latest 14).
Item {
    Component.onCompleted: {
        const records = []
        for (let i = 0; i < 15; ++i) {
            const gb = 1073741824
            records.push({ record_at: 1735689600 + i * 86400, u: Math.round((0.2 + (i % 5) * 0.15) * gb),
                d: Math.round((0.8 + ((i * 7) % 11) * 0.3) * gb) })
        }
        GalleryAccount.answer("/user/stat/getTrafficLog", 200, { status: "success", data: records })
        loader.active = true
    }
    Loader {
        id: loader
        anchors.fill: parent
        active: false
        sourceComponent: TrafficPage { controller: GalleryAccount.trafficController() }
    }
}
