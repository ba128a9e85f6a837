import QtQuick
import Quenzit

// The connections the kernel is tracking, refreshed about once a second while the page is open,
// filtered by the search text and the keyword chips; one connection or all of them can be
// closed. The list is filtered in C++ and changes row by row, keyed by the connection's id.
CommonScaffold {
    id: page

    // Without the app's state (gallery, tests): the kernel's JSON list of connections.
    property string fixture
    // A page model made over a state of its own (a benchmark's); the page's own otherwise.
    property QtObject source: null
    readonly property QtObject connections: source ? source : connectionsModel
    readonly property Item listView: body.item && body.item.list ? body.item.list : null

    title: L10n.tr.text("connections")
    searchState: ({ onSearch: text => page.connections.onSearch(text), autoAddSearch: true })
    onKeywordsUpdate: keywords => page.connections.onKeywordsUpdate(keywords)
    actions: [
        CommonIconButton {
            objectName: "clearAllConnections"
            iconName: "cleaning_services"
            onClicked: page.connections.clearAll()
        }
    ]

    ConnectionsModel {
        id: connectionsModel
        fixture: page.fixture
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: page.connections.model.count === 0 ? emptyState : listState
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
                model: page.connections.model
                // Rows scrolled out are kept for the rows scrolled in: making a row (its chips,
                // its button) costs more than a frame's share while scrolling.
                reuseItems: true
                delegate: TrackerInfoItem {
                    id: row
                    width: ListView.view ? ListView.view.width : 0
                    onKeyword: keyword => page.addKeyword(keyword)
                    detailTitle: L10n.tr.format("details", L10n.tr.text("connection"))
                    detailsOf: id => page.connections.details(id)
                    trailing: Component {
                        CommonMinIconButtonTheme {
                            CommonIconButton {
                                objectName: "blockConnection"
                                iconName: "block"
                                onClicked: page.connections.blockConnection(row.trackerId)
                            }
                        }
                    }
                }
            }
        }
    }
}
