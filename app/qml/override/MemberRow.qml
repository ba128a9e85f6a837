import QtQuick
import Quenzit

// One member of a custom group's list: a remove button, the name (cut with a tooltip) and its
// type, and at the end the invalid mark (naming the member) before the drag handle.
DecorationListItem {
    id: root

    // { name, subtitle (null: none), valid }
    property var entry: ({ name: "", subtitle: null, valid: true })
    property bool providers: false
    property var host: null
    signal remove()

    readonly property string message: L10n.tr.format(providers ? "invalidProxyProvider" : "invalidProxy", entry.name)

    title: entry.name
    subtitle: entry.subtitle === null || entry.subtitle === undefined ? "" : entry.subtitle
    isInvalid: !entry.valid
    leading: Component {
        TonalIconButton {
            objectName: "removeMemberButton"
            iconName: "remove"
            onClicked: root.remove()
        }
    }
    trailing: Component {
        Row {
            spacing: 4
            InfoMessageButton {
                objectName: "invalidMemberButton"
                anchors.verticalCenter: parent.verticalCenter
                visible: !root.entry.valid
                message: root.message
                host: root.host
            }
            CommonIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "drag_handle"
                size: 24
            }
        }
    }
}
