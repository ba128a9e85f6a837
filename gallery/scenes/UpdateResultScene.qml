import QtQuick
import Quenzit

// The answer of an update check that failed.
Item {
    property DialogHost host

    FakePage { anchors.fill: parent }
    onHostChanged: if (host) host.showCommonDialog(resultDialog, { failed: true })

    Component {
        id: resultDialog
        AccelCheckResultDialog {}
    }
}
