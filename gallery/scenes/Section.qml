import QtQuick
import Quenzit

// A titled group of a gallery scene.
Column {
    id: section

    property string title
    default property alias content: body.data

    spacing: 8

    Text {
        width: section.width
        wrapMode: Text.Wrap
        text: section.title
        font: Theme.titleSmall
        color: Theme.primary
    }
    Item {
        id: body
        width: section.width
        implicitHeight: childrenRect.height
        height: implicitHeight
    }
}
