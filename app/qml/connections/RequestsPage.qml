import QtQuick
import Quenzit

// The recent connection records the kernel reported, newest at the top, filtered by the search
// text and the keyword chips, redrawn at most every 300 ms; the list keeps the newest record in
// view until the user scrolls.
CommonScaffold {
    id: page

    // Without the app's state (gallery, tests): the JSON list of records, oldest first.
    property string fixture
    // A page model made over a state of its own (a benchmark's); the page's own otherwise.
    property QtObject source: null
    readonly property QtObject requests: source ? source : requestsModel
    readonly property Item listView: body.item && body.item.list ? body.item.list : null

    title: L10n.tr.text("requests")
    searchState: ({ onSearch: text => page.requests.onSearch(text), autoAddSearch: true })
    onKeywordsUpdate: keywords => page.requests.onKeywordsUpdate(keywords)
    floatingActionButton: Component {
        FollowButton {
            following: page.requests.autoScrollToEnd
            onToggled: page.requests.autoScrollToEnd = !page.requests.autoScrollToEnd
        }
    }

    RequestsModel {
        id: requestsModel
        fixture: page.fixture
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: page.requests.model.count === 0 ? emptyState : listState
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
            model: page.requests.model
            following: page.requests.autoScrollToEnd
            revision: [page.requests.model.count, page.requests.revision]
            // Each redraw brings hundreds of new records at the top.
            reuseItems: true
            onCancelFollowing: page.requests.autoScrollToEnd = false
            delegate: TrackerInfoItem {
                width: ListView.view ? ListView.view.width : 0
                onKeyword: keyword => page.addKeyword(keyword)
                detailTitle: L10n.tr.format("details", L10n.tr.text("request"))
                detailsOf: id => page.requests.details(id)
            }
        }
    }
}
