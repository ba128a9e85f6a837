import QtQuick
import Quenzit

// The floating button of the requests and logs pages: a block icon while the list follows its
// newest entry, a vertical-align-top icon while it does not; each change turns, fades and grows.
// Pressing it inverts `following` through `toggled`.
FadeRotationScaleBox {
    id: root

    property bool following: true
    signal toggled()

    implicitWidth: 56
    implicitHeight: 56
    childKey: following
    child: Component {
        CommonFloatingActionButton {
            objectName: "followButton"
            // Fixed at creation: the outgoing button keeps its icon while it leaves.
            Component.onCompleted: iconName = root.following ? "block" : "vertical_align_top"
            onClicked: root.toggled()
        }
    }
}
