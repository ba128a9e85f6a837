import QtQuick
import Quenzit

// The script mode of the override page: one card per override script with a radio and its label,
// the profile's script chosen; a tap on a card or a radio chooses that script, or clears the
// choice when it is the chosen one. The last card opens the scripts screen.
Column {
    id: root
    objectName: "scriptContent"

    property var host: null
    property QtObject containerHandle: null
    property QtObject pageController: null
    // The page the entry pushes; the scripts screen by default.
    property var scriptsPage: null
    readonly property string profileId: idReader.profileId
    readonly property QtObject scripts: containerHandle ? containerHandle.scripts() : ownScripts

    ProfileIdReader { id: idReader; context: root }

    ScriptsController { id: ownScripts }

    function handleChange(scriptId) {
        if (pageController)
            pageController.chooseScript(scriptId)
    }

    function handleToScripts() {
        const navigator = ContextShortcuts.nearest(root, "baseNavigator")
        if (!navigator)
            return Promise.resolve(null)
        return navigator.pushPage(root.scriptsPage ? root.scriptsPage : scriptsView,
                                  { host: root.host, containerHandle: root.containerHandle })
    }

    Component { id: scriptsView; ScriptsView {} }

    InfoHeader {
        objectName: "overrideScriptHeader"
        width: parent.width
        info: Info { label: L10n.tr.text("overrideScript") }
    }
    Repeater {
        model: root.scripts.scripts
        Item {
            id: slot
            required property var modelData
            required property int index
            objectName: "scriptCard" + index
            width: root.width
            height: card.implicitHeight + 8
            CommonCard {
                id: card
                x: 16
                y: 4
                width: parent.width - 32
                type: "filled"
                tapAction: () => root.handleChange(slot.modelData.id)
                padding: 8
                Row {
                    spacing: 8
                    CommonRadio {
                        objectName: "scriptRadio"
                        anchors.verticalCenter: parent.verticalCenter
                        value: slot.modelData.id
                        groupValue: root.pageController && root.pageController.scriptId.length > 0
                            ? root.pageController.scriptId : null
                        onChose: () => root.handleChange(slot.modelData.id)
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: slot.modelData.label
                        font: Theme.bodyLarge
                        color: card.foregroundColor
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
    MoreActionButton {
        objectName: "configureScriptEntry"
        width: parent.width
        label: L10n.tr.text("goToConfigureScript")
        tapAction: () => root.handleToScripts()
    }
}
