import QtQuick
import Quenzit

// The list style with two groups unfolded, scrolled so the next header pushes the pinned one.
ProxiesPageScene {
    id: scene
    styleType: "list"
    extra: ({ profile: { currentGroupName: "Proxy", selectedMap: { "Proxy": "Auto" }, unfoldSet: ["Proxy", "Auto"] } })
    Timer {
        interval: 400
        running: true
        onTriggered: {
            const list = scene.page.content
            if (!list)
                return
            const offsets = list.controller.headerOffsets
            if (offsets.length > 1)
                list.flick.contentY = offsets[1] - list.headerHeight / 2
        }
    }
}
