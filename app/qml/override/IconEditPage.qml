import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Quenzit

// The icon of a custom group: a field with a preview of the image behind a URL and the icon
// records matching the text. The page's own back control pops with the field's text; a record
// pops with its address at once. `editorScope` (anything with a `handle`) gives the state; the
// starting text is `icon`.
AdaptiveSheetScaffold {
    id: root
    objectName: "iconEditPage"

    property string icon
    property var editorScope: null
    // Given to every page of the group editor's sheet; the icon page needs neither.
    property string profileId
    property var host: null
    readonly property QtObject iconState: _state
    property QtObject _state: null
    readonly property string text: field.text

    readonly property FontMetrics _bodyLarge: FontMetrics { font: Theme.bodyLarge }
    readonly property real rowHeight: _bodyLarge.height + 28

    title: L10n.tr.text("icon")

    function popWith(text) {
        if (_state)
            _state.leave()
        const navigator = ContextShortcuts.nearest(root, "baseNavigator")
        if (navigator)
            navigator.popPage(text)
    }

    Component.onCompleted: {
        // The back control pops with the field's text.
        root.onBack = () => root.popWith(field.text)
        field.text = icon
        if (editorScope && editorScope.handle)
            _state = editorScope.handle.iconEditor(icon)
    }
    StackView.onRemoved: if (_state) _state.leave()
    Component.onDestruction: if (_state) _state.leave()

    Item {
        id: body
        anchors.fill: parent
        implicitHeight: root.presentation === "bottomSheet" && root.Window.window
            ? root.Window.window.height * 0.5 : 0

        Row {
            id: inputRow
            objectName: "iconInputRow"
            x: 16
            y: 16
            width: parent.width - 32
            height: root.rowHeight

            // The preview: opens to its width, then fades and grows in.
            Item {
                id: preview
                objectName: "iconPreview"
                readonly property var box: OverrideEditors.iconPreviewBox(root._bodyLarge.height,
                    root._state ? root._state.layoutFactor : 0, root._state ? root._state.opacity : 0,
                    root._state ? root._state.scale : 0)
                width: box.width + box.gap
                height: parent.height
                clip: true
                visible: width > 0

                CommonCard {
                    objectName: "iconPreviewCard"
                    type: "filled"
                    radius: 20
                    width: preview.box.side
                    height: preview.box.side
                    opacity: preview.box.opacity
                    scale: preview.box.scale
                    visible: root._state !== null && root._state.file.length > 0
                    CommonImage {
                        objectName: "iconPreviewImage"
                        x: 8
                        y: 8
                        width: parent.width - 16
                        height: parent.height - 16
                        file: root._state ? root._state.file : ""
                        isSvg: root._state ? root._state.svg : false
                    }
                }
            }

            // The field lies over the card rather than in it: a card without a tap action is
            // disabled, and so would be everything inside it.
            Item {
                width: inputRow.width - preview.width
                height: parent.height
                CommonCard {
                    objectName: "iconFieldCard"
                    anchors.fill: parent
                    type: "filled"
                    radius: 20
                }
                CommonTextField {
                    id: field
                    objectName: "iconField"
                    anchors.fill: parent
                    leftPadding: 16
                    rightPadding: 16
                    background: NoInputBorder {}
                    placeholderText: L10n.tr.text("iconUrl")
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                    onTextEdited: if (root._state) root._state.setText(text)
                }
            }
        }

        Item {
            anchors.top: inputRow.bottom
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            width: parent.width

            NullStatus {
                objectName: "iconRecordsEmpty"
                anchors.fill: parent
                visible: !root._state || root._state.recordCount === 0
                label: L10n.tr.text("noRecords")
                illustration: Component { DataEmptyIllustration {} }
            }

            InfoHeader {
                id: recordsHeader
                visible: root._state !== null && root._state.recordCount > 0
                width: parent.width
                info: Info { label: L10n.tr.text("iconRecords") }
            }
            ListView {
                id: records
                objectName: "iconRecords"
                visible: recordsHeader.visible
                anchors.top: recordsHeader.bottom
                anchors.bottom: parent.bottom
                x: 16
                width: parent.width - 32
                clip: true
                model: root._state ? root._state.records : []
                delegate: ItemPositionProvider {
                    id: recordSlot
                    required property var modelData
                    required property int index
                    objectName: "iconRecord_" + index
                    width: records.width
                    height: recordRow.implicitHeight
                    position: ListRules.positionInGroup(index, records.count)
                    DecorationListItem {
                        id: recordRow
                        width: parent.width
                        title: recordSlot.modelData.url
                        horizontalTitleGap: 12
                        leading: Component {
                            Item {
                                width: 28
                                height: 28
                                CommonTargetIcon { anchors.fill: parent; src: recordSlot.modelData.url }
                            }
                        }
                        onPressed: () => {
                            field.text = recordSlot.modelData.url
                            root.popWith(recordSlot.modelData.url)
                        }
                    }
                }
            }
        }
    }
}
