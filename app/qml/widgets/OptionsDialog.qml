import QtQuick
import Quenzit

// The options as radio rows, one below the other, closed by choosing. Tapping a row or its radio
// returns its option, the chosen one too, so that re-choosing the current option is told apart
// from a dismissal (null). The chosen row is scrolled to the top once laid out; a value not among
// the options marks none and scrolls nowhere.
CommonDialog {
    id: dialog

    property var options: []
    property var value: null
    property var textBuilder: option => String(option)

    padding: ({ left: 8, top: 16, right: 8, bottom: 16 })

    CommonRadioGroup {
        id: group
        width: parent ? parent.width : 280
        groupValue: dialog.value
        // The radio of the chosen option reports null (it toggles off); here that is a re-choice.
        onChanged: value => dialog.close(value === null ? dialog.value : value)

        Column {
            id: rows
            width: parent.width
            Repeater {
                model: dialog.options
                ListItem {
                    id: row
                    required property var modelData
                    required property int index
                    objectName: "option" + index
                    width: rows.width
                    title: dialog.textBuilder(modelData)
                    padding: ({ left: 12, right: 16, top: 0, bottom: 0 })
                    horizontalTitleGap: 8
                    minVerticalPadding: 12
                    delegate: RadioRowDelegate {
                        value: row.modelData
                        onTap: () => dialog.close(row.modelData)
                    }
                    Component.onCompleted: {
                        if (modelData === dialog.value)
                            Qt.callLater(() => {
                                const flick = dialog.contentFlickable
                                flick.contentY = Math.max(0, Math.min(row.y, flick.contentHeight - flick.height))
                            })
                    }
                }
            }
        }
    }
}
