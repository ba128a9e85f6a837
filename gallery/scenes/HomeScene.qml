import QtQuick
import Quenzit

// The home shell with fixture entries: the page alone on a wide window (where the account side
// bar will surround it), the bottom bar on a narrow one.
Item {
    id: scene

    Component {
        id: entryPage
        Rectangle {
            color: Theme.surface
            Column {
                anchors.centerIn: parent
                spacing: 8
                CommonIcon { anchors.horizontalCenter: parent.horizontalCenter; name: "home"; size: 48; color: Theme.primary }
                Text { text: "Account home"; font: Theme.titleLarge; color: Theme.onSurface }
            }
        }
    }
    QtObject {
        id: fixture
        property var items: [
            { label: "home", icon: "home", keep: false, component: entryPage },
            { label: "plans", icon: "shopping_bag", keep: true, component: entryPage },
            { label: "profile", icon: "person", keep: true, component: entryPage },
        ]
        property string pageLabel: "dashboard"
        property bool mobile: scene.width <= 600
        property bool animateToPage: false
        function setPageLabel(label) { pageLabel = label }
        function handleBackOrExit() {}
    }
    HomePage {
        anchors.fill: parent
        shellState: fixture
    }
}
