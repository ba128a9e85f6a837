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
        interval: 100; running: true
        onTriggered: page.handleAddOrUpdate(frame.ruleIndex >= 0 ? page.controller.ruleAt(frame.ruleIndex) : null)
    }
    // The sheet's route lives outside the scene: close it with the scene, before the next shot.
    property Item openSheet: null
    Component.onDestruction: if (openSheet && !openSheet.closed) openSheet.closeSheet()
    // A page pushed by `prepare` arrives without its transition, so the shot shows it settled.
    Timer {
        interval: 400; running: true
        onTriggered: {
            frame.openSheet = page.editorSheet
            if (!page.editorSheet || typeof frame.prepare !== "function")
                return
            page.editorSheet.pagedSheet.duration = 0
            frame.prepare(page.editorSheet.editor, page.editorSheet)
        }
    }
}
