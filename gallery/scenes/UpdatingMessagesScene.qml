import QtQuick
import Quenzit

// The failures of a bulk update.
Item {
    property DialogHost host

    FakePage { anchors.fill: parent }
    onHostChanged: if (host) host.showCommonDialog("qrc:/qt/qml/Quenzit/qml/widgets/UpdatingMessagesDialog.qml", {
        messages: [
            { label: "Home", message: "Request timed out after 30 s" },
            { label: "Work subscription", message: "The server answered 403 Forbidden" },
            { label: "Backup", message: "The profile is not valid: missing proxies" }
        ]
    })
}
