import QtQuick
import Quenzit

// The app's log, newest line at the top, filtered by the search text and level keywords,
// redrawn at most every 300 ms; the list keeps the newest line in view until the user scrolls.
// The save-as action exports the whole log, whatever the filter.
CommonScaffold {
    id: page

    // Without the app's state (gallery, tests): JSON list of { level, payload, dateTime }.
    property string fixture
    // A page model made over a state of its own (a benchmark's); the page's own otherwise.
    property QtObject source: null
    readonly property QtObject logs: source ? source : logsModel
    readonly property Item listView: body.item && body.item.list ? body.item.list : null

    title: L10n.tr.text("logs")
    searchState: ({ onSearch: text => page.logs.onSearch(text), autoAddSearch: true })
    onKeywordsUpdate: keywords => page.logs.onKeywordsUpdate(keywords)
    actions: [
        CommonIconButton {
            objectName: "exportLogs"
            iconName: "save_as"
            onClicked: page.logs.exportLogs()
        }
    ]
    floatingActionButton: Component {
        FollowButton {
            following: page.logs.autoScrollToEnd
            onToggled: page.logs.autoScrollToEnd = !page.logs.autoScrollToEnd
        }
    }

    LogsModel {
        id: logsModel
        fixture: page.fixture
    }

    Loader {
        id: body
        anchors.fill: parent
        sourceComponent: page.logs.model.count === 0 ? emptyState : listState
    }

    Component {
        id: emptyState
        NullStatus {
            label: L10n.tr.format("nullTip", L10n.tr.text("logs"))
            illustration: Component { LogEmptyIllustration {} }
        }
    }

    Component {
        id: listState
        FollowingList {
            model: page.logs.model
            following: page.logs.autoScrollToEnd
            revision: [page.logs.model.count, page.logs.revision]
            onCancelFollowing: page.logs.autoScrollToEnd = false
            delegate: LogItem {
                width: ListView.view ? ListView.view.width : 0
                onKeyword: keyword => page.addKeyword(keyword)
            }
        }
    }
}
