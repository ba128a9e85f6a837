import QtQuick
import Quenzit

// A bottom sheet with a floating header, at every width, its rows scrolled so that one lies
// under the title: the header shows them blurred through its translucent fill.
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
            id: sheet
            title: "Profiles order"
            floatingHeader: true
            actions: [{ icon: "check", onPressed: () => {} }]
            ListView {
                id: rows
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                implicitHeight: 560
                topMargin: sheet.provider ? ContextShortcuts.sheetTopPadding(sheet) : 0
                clip: true
                model: 20
                delegate: Rectangle {
                    required property int index
                    width: rows.width
                    height: 56
                    radius: 12
                    color: index % 2 ? Theme.secondaryContainer : Theme.primary
                    Text {
                        x: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Subscription " + (parent.index + 1)
                        font: Theme.titleMedium
                        color: parent.index % 2 ? Theme.onSecondaryContainer : Theme.onPrimary
                    }
                }
                // Scrolled once laid out: the third row under the title.
                Timer {
                    interval: 400
                    running: true
                    onTriggered: rows.contentY = 90
                }
            }
        }
    }
    Timer {
        interval: 1
        running: true
        onTriggered: Sheets.showModalBottomSheet(page, sheetContent, { isScrollControlled: false })
    }
}
