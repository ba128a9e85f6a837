import QtQuick
import Quenzit

// The five inbound ports. The texts are filled once at opening; the further four are shown while
// `more` is set (false at each opening) and keep their texts while hidden. Submit checks all five:
// a failing hidden field shows the further ports so that its message can be read, and nothing is
// written until every field passes. Reset asks first and then writes the defaults.
CommonDialog {
    id: dialog

    property QtObject registry: null
    property var host: null
    property bool more: false
    property var messages: [null, null, null, null, null]

    readonly property var labels: ["mixedPort", "port", "socksPort", "redirPort", "tproxyPort"]
    readonly property var fieldNames: labels.map(name => "patchClashConfigProvider." + name)
    readonly property alias fields: fieldColumn.fields

    title: L10n.tr.text("port")

    SettingField { id: record; registry: dialog.registry; field: "patchClashConfigProvider.mixedPort" }

    function texts() {
        return fields.map(field => field.text)
    }

    function _setMessage(index, message) {
        const next = messages.slice()
        next[index] = message
        messages = next
    }

    function validate(index) {
        _setMessage(index, ConfigRules.portMessage(texts(), index))
    }

    function _handleMore() {
        more = !more
    }

    function _handleUpdate() {
        const result = ConfigRules.submitPorts(texts(), more)
        messages = result.messages
        if (result.expand)
            more = true
        if (!result.ports)
            return
        for (let i = 0; i < fieldNames.length; ++i) {
            const field = fieldColumn.bindings[i]
            field.write(result.ports[i])
        }
        close(true)
    }

    function _handleReset() {
        const target = host
        const asked = target && typeof target.showMessage === "function"
            ? target.showMessage(L10n.tr.text("resetTip")) : Promise.resolve(false)
        return asked.then(confirmed => {
            if (confirmed !== true)
                return
            const defaults = ConfigRules.defaultPorts
            for (let i = 0; i < fieldNames.length; ++i)
                fieldColumn.bindings[i].write(defaults[i])
            dialog.close(true)
        })
    }

    Item {
        id: sizer
        width: parent ? parent.width : 280
        height: fieldColumn.implicitHeight
        clip: true
        Behavior on height { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

        Column {
            id: fieldColumn
            width: parent.width
            spacing: 8
            property var fields: []
            property var bindings: []

            Repeater {
                id: repeater
                model: 5
                Column {
                    id: entry
                    required property int index
                    width: fieldColumn.width
                    visible: index === 0 || dialog.more
                    spacing: 2

                    SettingField {
                        id: stored
                        registry: dialog.registry
                        field: dialog.fieldNames[entry.index]
                    }
                    CommonTextField {
                        id: text
                        objectName: "portField" + entry.index
                        width: parent.width
                        labelText: L10n.tr.text(dialog.labels[entry.index])
                        labelBackground: Theme.surfaceContainerHigh
                        inputMethodHints: Qt.ImhDigitsOnly
                        onTextEdited: dialog.validate(entry.index)
                        onAccepted: dialog._handleUpdate()
                    }
                    Text {
                        objectName: "portError" + entry.index
                        visible: text.length > 0
                        width: parent.width
                        leftPadding: 16
                        text: L10n.tr.message(dialog.messages[entry.index]) ?? ""
                        font: Theme.bodySmall
                        color: Theme.error
                        wrapMode: Text.Wrap
                    }
                    Component.onCompleted: {
                        text.text = String(stored.value ?? "")
                        const fields = fieldColumn.fields.slice()
                        const bindings = fieldColumn.bindings.slice()
                        fields[entry.index] = text
                        bindings[entry.index] = stored
                        fieldColumn.fields = fields
                        fieldColumn.bindings = bindings
                        if (entry.index === 0)
                            text.forceActiveFocus()
                    }
                }
            }
        }
    }

    actions: [
        Item {
            width: dialog.box.width
            height: moreButton.height
            CommonIconButton {
                id: moreButton
                objectName: "moreButton"
                onClicked: dialog._handleMore()
                contentItem: CommonExpandIcon { expand: dialog.more }
                Rectangle {
                    anchors.fill: parent
                    z: -1
                    radius: width / 2
                    color: Theme.secondaryContainer
                }
            }
            Row {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                CommonTextButton {
                    objectName: "resetButton"
                    text: L10n.tr.text("reset")
                    onClicked: dialog._handleReset()
                }
                CommonTextButton {
                    objectName: "submitButton"
                    text: L10n.tr.text("submit")
                    onClicked: dialog._handleUpdate()
                }
            }
        }
    ]
}
