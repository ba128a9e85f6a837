import QtQuick
import Quenzit

// The frame of every dialog: a title, the content in a box sized by the view (WidgetRules.
// dialogBox: the view less 40, at most 300 wide and 500 high, never negative) that scrolls when
// the content is taller, and a row of actions at the end. The content is laid out top to bottom
// at the box's width. close(value) closes the dialog with a value (null: no change).
RoundedBox {
    id: root

    property string title
    default property alias child: contentColumn.data
    property alias actions: actionRow.children
    // Padding around the content box.
    property var padding: ({ left: 24, top: 16, right: 24, bottom: 24 })
    // The size of the window content; the host's view size when shown by a DialogHost.
    property real viewWidth: _route.found ? _route.found.viewWidth : (Window.window ? Window.window.width : 0)
    property real viewHeight: _route.found ? _route.found.viewHeight : (Window.window ? Window.window.height : 0)
    readonly property var box: WidgetRules.dialogBox(viewWidth, viewHeight)
    readonly property alias contentFlickable: flickable

    readonly property InheritedLookup _route: InheritedLookup {
        context: root
        marker: "dialogRoute"
    }

    function close(value) {
        const route = ContextShortcuts.nearest(root, "dialogRoute")
        if (route)
            route.pop(value === undefined ? null : value)
    }

    readonly property real _horizontal: padding.left + padding.right
    implicitWidth: Math.max(box.width + _horizontal, 280)
    implicitHeight: column.implicitHeight
    width: implicitWidth
    height: implicitHeight
    radius: Theme.shape.extraLarge
    color: Theme.surfaceContainerHigh
    Accessible.role: Accessible.Dialog
    Accessible.name: title

    // Taps on the dialog itself must not reach the barrier beneath.
    MouseArea {
        anchors.fill: parent
        onWheel: wheel => wheel.accepted = true
    }

    Column {
        id: column
        width: parent.width

        Text {
            id: titleText
            visible: text.length > 0
            x: 24
            width: parent.width - 48
            topPadding: 24
            bottomPadding: 0
            text: root.title
            font: Theme.headlineSmall
            color: Theme.onSurface
            wrapMode: Text.Wrap
        }

        Item {
            width: parent.width
            height: flickable.height + root.padding.top + root.padding.bottom

            CommonFlickable {
                id: flickable
                x: root.padding.left
                y: root.padding.top
                width: root.box.width
                height: Math.min(contentColumn.implicitHeight, root.box.maxHeight)
                contentWidth: width
                contentHeight: contentColumn.implicitHeight
                clip: true

                Column {
                    id: contentColumn
                    width: flickable.width
                }
            }
        }

        Item {
            visible: actionRow.children.length > 0
            width: parent.width
            height: visible ? actionRow.implicitHeight + 24 : 0

            Row {
                id: actionRow
                anchors.right: parent.right
                anchors.rightMargin: 24
                spacing: 8
                layoutDirection: Qt.LeftToRight
            }
        }
    }
}
