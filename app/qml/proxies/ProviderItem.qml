import QtQuick
import Quenzit

// One provider: its name; when updated after 1970 the time since ("  ·  " and the entry count
// when there are any); its subscription usage; an Upload chip (side-load a file) and, for HTTP
// providers, a Sync chip or a spinner while it updates.
Column {
    id: item

    property ProxiesScope scope: null
    property var provider: ({})

    padding: 16
    topPadding: 12
    bottomPadding: 12
    spacing: 0

    Text {
        width: item.width - 32
        text: item.provider.name || ""
        font: Theme.bodyLarge
        color: Theme.onSurface
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    Item { width: 1; height: 4 }
    Row {
        objectName: "providerDesc"
        visible: item.provider.described === true
        spacing: 0
        LastUpdateTimeText { dateTime: item.provider.updateAt ? new Date(item.provider.updateAt) : null }
        Text {
            objectName: "providerCount"
            visible: item.provider.withCount === true
            text: "  ·  " + item.provider.count + L10n.tr.text("entries")
            font: Theme.bodySmall
            color: Theme.onSurfaceVariant
        }
    }
    Item { width: 1; height: 4 }
    SubscriptionInfoView { width: item.width - 32; subscriptionInfo: item.provider.subscriptionInfo || null }
    Item { width: 1; height: 8 }
    Flow {
        width: item.width - 32
        spacing: 12
        CommonChip {
            objectName: "uploadChip"
            avatar: "upload"
            label: L10n.tr.text("upload")
            onPressed: if (item.scope) item.scope.sideLoadProvider(item.provider.name)
        }
        Loader {
            active: item.provider.vehicleType === "HTTP"
            sourceComponent: item.provider.updating === true ? spinner : syncChip
        }
    }
    Item { width: 1; height: 4 }

    Component {
        id: spinner
        Item {
            objectName: "providerSpinner"
            width: 30
            height: 30
            CommonCircleLoading { anchors.centerIn: parent; maxWidth: 24; maxHeight: 24 }
        }
    }
    Component {
        id: syncChip
        CommonChip {
            objectName: "syncChip"
            avatar: "sync"
            label: L10n.tr.text("sync")
            onPressed: if (item.scope) item.scope.updateProvider(item.provider.name)
        }
    }
}
