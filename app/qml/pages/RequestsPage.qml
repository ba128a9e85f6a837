import QtQuick
import Quenzit

// The recent connection records the kernel reported, newest at the top, filtered by the search
// text and the keyword chips, redrawn at most every 300 ms; the list keeps the newest record in
// view until the user scrolls.
CommonScaffold {
    id: page

    // Without the app's state (gallery, tests): the JSON list of records, oldest first.
    property string fixture
    readonly property alias requests: requestsModel
    readonly property Item listView: body.item && body.item.list ? body.item.list : null

    title: L10n.tr.text("requests")
    searchState: ({ onSearch: text => requestsModel.onSearch(text), autoAddSearch: true })
    onKeywordsUpdate: keywords => requestsModel.onKeywordsUpdate(keywords)
    floatingActionButton: Component {
        FollowButton {
            following: requestsModel.autoScrollToEnd
            onToggled: requestsModel.autoScrollToEnd = !requestsModel.autoScrollToEnd
        }
    }

    RequestsModel {
        id: requestsModel
        fixture: page.fixture
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: requestsModel.model.count === 0 ? emptyState : listState
    }

    Component {
        id: emptyState
        NullStatus {
            label: L10n.tr.format("nullTip", L10n.tr.text("requests"))
            illustration: Component { DataEmptyIllustration {} }
        }
    }

    Component {
        id: listState
        FollowingList {
            model: requestsModel.model
            following: requestsModel.autoScrollToEnd
            revision: [requestsModel.model.count, requestsModel.revision]
            onCancelFollowing: requestsModel.autoScrollToEnd = false
            delegate: TrackerInfoItem {
                width: ListView.view ? ListView.view.width : 0
                onKeyword: keyword => page.addKeyword(keyword)
                detailTitle: L10n.tr.format("details", L10n.tr.text("request"))
                detailsOf: id => requestsModel.details(id)
            }
        }
    }
}
