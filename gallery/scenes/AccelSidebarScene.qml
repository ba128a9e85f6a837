import QtQuick
import Quenzit

// The account side bar beside a page, the plans entry selected.
AccelSidebarContainer {
    anchors.fill: parent
    shellState: QtObject {
        property var items: [
            { label: "home", icon: "home" }, { label: "plans", icon: "shopping_bag" },
            { label: "profile", icon: "person" }]
        property string pageLabel: "plans"
        readonly property bool mobile: false
        function setPageLabel(label) { pageLabel = label }
    }
    writeSideWidth: width => {}
    PlansPage { anchors.fill: parent }
}
