import QtQuick
import Quenzit

// Under the controller switch while it is on: the address the controller listens on and the
// secret it asks for, masked until the user asks to see it, with a copy action. Nothing while the
// switch is off; each time it turns on, the secret starts masked again.
Item {
    id: root

    property QtObject registry: null
    property bool shown: false

    implicitWidth: 320
    implicitHeight: details.item ? details.item.implicitHeight : 0

    component Label: Text {
        // The labels' column grows with the text scale, and with a label longer than it.
        width: Math.max(Theme.textSize(72), implicitWidth + 8)
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
        elide: Text.ElideRight
    }

    Loader {
        id: details
        width: parent.width
        active: root.shown
        sourceComponent: Column {
            // Under the row's title, past its icon.
            leftPadding: 56
            rightPadding: 8
            bottomPadding: 8

            // The kept secret, the one the generated configuration carries.
            SettingField {
                id: kept
                registry: root.registry
                field: "externalControllerSecretProvider"
            }
            ExternalControllerState {
                id: access
                keptSecret: kept.value ?? null
            }

            Item {
                width: parent.width - parent.leftPadding - parent.rightPadding
                height: 40
                Label {
                    id: addressLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.text("address")
                }
                Text {
                    objectName: "externalControllerAddress"
                    anchors.left: addressLabel.right
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: access.address
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    color: Theme.onSurface
                    elide: Text.ElideRight
                }
            }
            Item {
                visible: access.hasSecret
                width: parent.width - parent.leftPadding - parent.rightPadding
                height: Math.max(40, secretText.implicitHeight + 16)
                Label {
                    id: secretLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: L10n.tr.text("secret")
                }
                // Shown whole once revealed, over as many lines as the width needs.
                Text {
                    id: secretText
                    objectName: "externalControllerSecret"
                    anchors.left: secretLabel.right
                    anchors.right: actions.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    text: access.secret
                    font.family: Theme.monoFamily
                    font.pixelSize: Theme.bodyMedium.pixelSize
                    color: Theme.onSurface
                    wrapMode: Text.WrapAnywhere
                }
                Row {
                    id: actions
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    CommonIconButton {
                        objectName: "revealSecretButton"
                        iconName: access.revealed ? "visibility_off" : "visibility"
                        Accessible.name: L10n.tr.text(access.revealed ? "hide" : "show")
                        onClicked: access.revealed = !access.revealed
                    }
                    CommonIconButton {
                        objectName: "copySecretButton"
                        iconName: "content_copy"
                        Accessible.name: L10n.tr.text("copy")
                        onClicked: {
                            if (access.copySecret())
                                ContextShortcuts.showNotifier(root, L10n.tr.text("copySuccess"))
                        }
                    }
                }
            }
        }
    }
}
