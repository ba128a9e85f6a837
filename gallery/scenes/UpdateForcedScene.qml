import QtQuick
import Quenzit

// A forced update: the warning line, no cancel, and a tap outside does nothing.
Item {
    property DialogHost host

    FakePage { anchors.fill: parent }
    onHostChanged: if (host) host.showCommonDialog(updateDialog, {
        forceUpdate: true,
        latestVersion: "3.0.0",
        notes: "This version changes how the account signs in."
    })

    Component {
        id: updateDialog
        AccelUpdateDialog {}
    }
}
