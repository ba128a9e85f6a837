import QtQuick
import Quenzit

// A sheet opened by showSheet over a page: a side sheet at desktop widths, a bottom sheet on a
// mobile-sized view.
Item {
    id: scene

    BaseNavigator {
        id: page
        anchors.fill: parent
        initialItem: FakePage {}
    }

    Component {
        id: sheetContent
        AdaptiveSheetScaffold {
            title: "Override"
            actions: [{ icon: "save", onPressed: () => {} }]
            Column {
                width: parent ? parent.width : 0
                padding: 16
                spacing: 12
                Repeater {
                    model: ["Mixed port", "Allow LAN", "IPv6", "Log level"]
                    Text {
                        required property string modelData
                        text: modelData
                        font: Theme.bodyLarge
                        color: Theme.onSurface
                    }
                }
            }
        }
    }
    Timer {
        interval: 1
        running: true
        onTriggered: Sheets.showSheet(page, sheetContent, { isScrollControlled: false })
    }
}
