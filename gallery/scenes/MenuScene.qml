import QtQuick
import Quenzit

// Two open popup menus: one with a danger entry and a disabled one, one showing a sub-menu.
Item {
    id: scene

    readonly property var items: [
        { label: "Edit", icon: "edit", onPressed: () => {} },
        { label: "Export", icon: "upload", subItems: [
            { label: "To file", icon: "save", onPressed: () => {} },
            { label: "To clipboard", icon: "content_copy", onPressed: () => {} }
        ] },
        { label: "Unavailable", icon: "block" },
        { label: "Delete", icon: "delete", danger: true, onPressed: () => {} }
    ]

    FakePage { anchors.fill: parent }

    CommonPopupBox {
        id: rightBox
        x: scene.width - 64
        y: 8
        popup: CommonPopupMenu { items: scene.items }
        CommonIconButton { iconName: "more_vert" }
    }
    CommonPopupBox {
        id: leftBox
        x: 16
        y: 320
        popup: CommonPopupMenu { items: scene.items }
        CommonIconButton { iconName: "more_vert" }
    }
    Timer {
        interval: 1
        running: true
        onTriggered: {
            rightBox.open(Qt.point(0, 20))
            leftBox.open()
            leftBox.route.popupItem.entryList.press(scene.items[1])
        }
    }
}
