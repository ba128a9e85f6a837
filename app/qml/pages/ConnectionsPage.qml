import QtQuick
import Quenzit

// The connections the kernel is tracking, refreshed about once a second while the page is open,
// filtered by the search text and the keyword chips; one connection or all of them can be
// closed. The list is filtered in C++ and changes row by row, keyed by the connection's id.
CommonScaffold {
    id: page

    // Without the app's state (gallery, tests): the kernel's JSON list of connections.
    property string fixture
    readonly property alias connections: connectionsModel
    readonly property Item listView: body.item && body.item.list ? body.item.list : null

    title: L10n.tr.text("connections")
    searchState: ({ onSearch: text => connectionsModel.onSearch(text), autoAddSearch: true })
    onKeywordsUpdate: keywords => connectionsModel.onKeywordsUpdate(keywords)
    actions: [
        CommonIconButton {
            objectName: "clearAllConnections"
            iconName: "cleaning_services"
            onClicked: connectionsModel.clearAll()
        }
    ]

    ConnectionsModel {
        id: connectionsModel
        fixture: page.fixture
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: connectionsModel.model.count === 0 ? emptyState : listState
    }

    Component {
        id: emptyState
        NullStatus {
            label: L10n.tr.format("nullTip", L10n.tr.text("connections"))
            illustration: Component { ConnectionEmptyIllustration {} }
        }
    }

    Component {
        id: listState
        Item {
            readonly property alias list: list
            CommonListView {
                id: list
                objectName: "connectionsList"
                anchors.fill: parent
                model: connectionsModel.model
                reuseItems: false
                delegate: TrackerInfoItem {
                    id: row
                    width: ListView.view ? ListView.view.width : 0
                    onKeyword: keyword => page.addKeyword(keyword)
                    detailTitle: L10n.tr.format("details", L10n.tr.text("connection"))
                    detailsOf: id => connectionsModel.details(id)
                    trailing: Component {
                        CommonMinIconButtonTheme {
                            CommonIconButton {
                                objectName: "blockConnection"
                                iconName: "block"
                                onClicked: connectionsModel.blockConnection(row.trackerId)
                            }
                        }
                    }
                }
            }
        }
    }
}
