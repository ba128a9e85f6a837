import QtQuick
import Quenzit

// The list of the requests and logs pages, newest entry at the top. While `following`, every
// change of the data scrolls to the newest entry (200 ms, ease-out); the user's own scrolling
// reports `cancelFollowing`.
Item {
    id: root

    property alias model: list.model
    property alias delegate: list.delegate
    property bool following: true
    // A value that changes whenever the shown entries do.
    property var revision: []
    readonly property alias list: list
    // Rows that go out keep their items for the rows coming in (for rows without state of their
    // own, such as a selection).
    property alias reuseItems: list.reuseItems

    signal cancelFollowing()

    ScrollToEndBox {
        id: follow
        anchors.fill: parent
        controller: list
        dataSource: root.revision
        enable: root.following
        atStart: true
        onCancelToEnd: root.cancelFollowing()

        NextClampingListView {
            id: list
            objectName: "followingList"
            width: parent.width - 6
            height: parent.height
            clip: true
            reuseItems: false
        }
        CommonScrollBar {
            x: parent.width - width
            height: list.height
            controller: list
        }
    }
}
