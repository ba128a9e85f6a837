import QtQuick
import Quenzit

// The advanced configuration's five rows.
Item {
    id: scene
    property var host: null
    AdvancedConfigView { anchors.fill: parent; host: scene.host }
}
