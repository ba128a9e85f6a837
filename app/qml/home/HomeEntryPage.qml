import QtQuick
import Quenzit

// The page of one navigation entry: its component, or the page its builder names. A page that
// is not there yet shows the entry's label.
Item {
    id: root

    // {label, icon, keep, page: {key, source}, component}
    property var entry: ({})
    readonly property Item page: loader.item

    Loader {
        id: loader
        anchors.fill: parent
        Component.onCompleted: {
            if (root.entry.component)
                sourceComponent = root.entry.component
            else if (root.entry.page && root.entry.page.source)
                source = root.entry.page.source
        }
    }
    Text {
        visible: loader.status !== Loader.Ready
        anchors.centerIn: parent
        text: HomeRules.labelText(root.entry.label || "")
        font: Theme.titleLarge
        color: Theme.onSurfaceVariant
    }
}
