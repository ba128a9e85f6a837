import QtQuick
import QtQuick.Layouts
import Quenzit

// One profile of the list: a plain card, selected when the profile is the current one, that
// selects it when tapped. The display label on one line; below it, for a profile with a URL, its
// quota when it has one, then when it was last updated. At the end the card's menu, or a
// progress indicator while the profile is being refreshed (no menu action can start then).
// The menu's entries ask the page through the signals below.
CommonCard {
    id: root

    // A map of ProfilesPageModel.profiles.
    required property var profile
    property var currentProfileId: null
    property var onSelect: null
    property var now: () => Date.now()

    signal editRequested()
    signal previewRequested()
    signal syncRequested()
    signal overrideRequested()
    signal copyLinkRequested()
    signal exportRequested()
    signal deleteRequested()

    readonly property bool isUrl: profile.isUrl === true
    readonly property bool updating: profile.updating === true
    readonly property var menuItems: {
        const more = [{ label: L10n.tr.text("override"), icon: "tune", onPressed: () => root.overrideRequested() }]
        if (root.isUrl)
            more.push({ label: L10n.tr.text("copyLink"), icon: "link", onPressed: () => root.copyLinkRequested() })
        more.push({ label: L10n.tr.text("exportFile"), icon: "file_download", onPressed: () => root.exportRequested() })
        const items = [
            { label: L10n.tr.text("edit"), icon: "edit", onPressed: () => root.editRequested() },
            { label: L10n.tr.text("preview"), icon: "visibility", onPressed: () => root.previewRequested() }
        ]
        if (root.isUrl)
            items.push({ label: L10n.tr.text("sync"), icon: "sync", onPressed: () => root.syncRequested() })
        items.push({ label: L10n.tr.text("more"), icon: "more_horiz", subItems: more })
        items.push({ label: L10n.tr.text("delete"), icon: "delete", danger: true, onPressed: () => root.deleteRequested() })
        return items
    }

    objectName: "profileItem_" + profile.id
    type: "plain"
    isSelected: currentProfileId !== null && currentProfileId !== undefined && String(currentProfileId) === profile.id
    tapAction: () => { if (typeof root.onSelect === "function") root.onSelect(root.profile.id) }
    implicitHeight: Math.max(body.implicitHeight, 40) + 24

    RowLayout {
        x: 16
        y: 12
        width: root.width - 32
        spacing: 16

        Column {
            id: body
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 8

            Text {
                objectName: "profileLabel"
                width: parent.width
                text: root.profile.realLabel
                font: Theme.titleMedium
                color: Theme.onSurface
                elide: Text.ElideRight
                maximumLineCount: 1
                textFormat: Text.PlainText
            }
            Column {
                width: parent.width
                spacing: 6
                SubscriptionInfoView {
                    objectName: "subscriptionInfo"
                    width: parent.width
                    subscriptionInfo: root.isUrl ? root.profile.subscriptionInfo : null
                }
                LastUpdateTimeText {
                    objectName: "lastUpdateText"
                    width: parent.width
                    dateTime: root.profile.lastUpdate
                    now: root.now
                    font: Theme.labelMedium
                    color: Theme.opacity80(Theme.onSurfaceVariant)
                }
            }
        }

        FadeThroughBox {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            Layout.alignment: Qt.AlignTop
            alignment: Qt.AlignCenter
            childKey: root.updating ? "loading" : "menu"
            child: root.updating ? loadingComponent : menuComponent
        }
    }

    Component {
        id: loadingComponent
        Item {
            objectName: "loading"
            width: 40
            height: 40
            CommonCircleLoading { anchors.centerIn: parent; maxWidth: 24; maxHeight: 24 }
        }
    }
    Component {
        id: menuComponent
        Item {
            objectName: "menu"
            width: 40
            height: 40
            CommonPopupBox {
                id: box
                anchors.fill: parent
                popup: CommonPopupMenu { items: root.menuItems }
                CommonIconButton {
                    objectName: "menuButton"
                    anchors.centerIn: parent
                    iconName: "more_vert"
                    onClicked: box.open()
                }
                Component.onCompleted: root.menuBox = box
            }
        }
    }
    property Item menuBox: null
}
