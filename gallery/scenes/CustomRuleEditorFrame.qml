import QtQuick
import Quenzit

// The custom rules list with the rule editor open: for rule `ruleIndex` of the list, or for a
// new rule (-1); `prepare(editor, sheet)` runs on the open editor.
Item {
    id: frame
    property var host: null
    property int ruleIndex: -1
    property var prepare: null
    CustomRulesPage {
        id: page
        anchors.fill: parent
        host: frame.host
        containerHandle: GalleryOverride.handle
        profileId: GalleryOverride.customRulesProfile
    }
    Timer {
        interval: 300; running: true
        onTriggered: page.handleAddOrUpdate(frame.ruleIndex >= 0 ? page.controller.ruleAt(frame.ruleIndex) : null)
    }
    Timer {
        interval: 700; running: true
        onTriggered: if (page.editorSheet && typeof frame.prepare === "function") frame.prepare(page.editorSheet.editor, page.editorSheet)
    }
}
