import QtQuick
import Quenzit

// The scroll frame of a gallery scene: a heading and the sections top to bottom, 24 inset.
CommonFlickable {
    id: frame

    property string heading
    default property alias sections: column.data

    contentWidth: width
    contentHeight: column.implicitHeight + 48
    clip: true

    Column {
        id: column
        x: 24
        y: 24
        width: frame.width - 48
        spacing: 24

        Text {
            text: frame.heading
            font: Theme.headlineSmall
            color: Theme.onSurface
        }
    }
}
