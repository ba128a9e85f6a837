import QtQuick
import Quenzit

// A new rule's dialog with its "Rule target" drop-down open.
Item {
    id: scene
    property var host: null
    Component { id: dialog; AddOrEditRuleDialog {} }
    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    onHostChanged: if (host) {
        host.showCommonDialog(dialog, { host: host })
        opener.start()
    }
    // Once the dialog has come to rest, as a user's press would.
    Timer {
        id: opener
        interval: 400
        onTriggered: {
            const dialogItem = scene.host ? scene.host.topDialog : null
            const button = dialogItem ? scene.find(dialogItem, "targetMenuButton") : null
            if (button)
                button.clicked()
        }
    }
}
