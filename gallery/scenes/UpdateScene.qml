import QtQuick
import Quenzit

// The update dialog as an optional offer, with release notes long enough to scroll.
Item {
    property DialogHost host

    FakePage { anchors.fill: parent }
    onHostChanged: if (host) host.showCommonDialog(updateDialog, {
        forceUpdate: false,
        latestVersion: "2.4.0",
        notes: "• Faster start on slow networks\n• The node list keeps its order after a refresh\n"
            + "• Fixed a rare crash when the subscription had no nodes\n• Smaller downloads for profile updates\n"
            + "• The tray icon follows the dark theme\n• Clearer messages when the service is unreachable\n"
            + "• Several layout fixes on narrow windows\n• Updated translations"
    })

    Component {
        id: updateDialog
        AccelUpdateDialog {}
    }
}
