import QtQuick
import Quenzit

// An auth page's title and subtitle, centred. The page's column puts 20 between its items, so
// the header's own padding makes the 24 above and 32 below.
Column {
    id: root

    property string title
    property string subtitle

    topPadding: 4
    bottomPadding: 12
    spacing: 8

    Text {
        width: root.width
        text: root.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textSize(30)
        font.bold: true
        color: AppColors.textPrimary
    }
    Text {
        width: root.width
        text: root.subtitle
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        font.pixelSize: Theme.textSize(12)
        font.letterSpacing: 1.2
        color: AppColors.textSecondary
    }
}
