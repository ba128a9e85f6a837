import QtQuick
import Quenzit

// The edit form of a profile with a URL inside its sheet.
Item {
    id: scene
    property DialogHost host
    property bool fromFile: false
    BaseNavigator { id: navigator; anchors.fill: parent; initialItem: FakePage {} }
    Component {
        id: modelComponent
        QtObject {
            property bool ready: true
            property bool hasUrl: !scene.fromFile
            property string editorTitle: scene.fromFile ? "home.yaml" : "Work"
            property string label: editorTitle
            property string url: scene.fromFile ? "" : "https://sub.example.com/work?token=abc"
            property bool autoUpdate: true
            property string intervalText: "1440"
            property bool hasFileInfo: true
            property real fileSize: 48213
            property real fileModified: Date.now() - 3 * 3600000
            property bool hasPendingContent: false
            property var cachedText: null
            property bool asksToDisableAutoUpdate: false
            signal editorVerdict(string message)
            signal uploadFinished(bool picked)
            signal saveFinished(bool closes, string rejection)
            function editorText() { return "" }
            function validateEditorText(text) {}
            function acceptEditorText(text) {}
            function upload() {}
            function save(disable) {}
            function close() {}
        }
    }
    Component {
        id: sheet
        AdaptiveSheetScaffold {
            id: scaffold
            title: L10n.tr.text("edit")
            EditProfileView { anchors.fill: parent; model: modelObject; host: scene.host }
            property QtObject modelObject: modelComponent.createObject(scaffold)
        }
    }
    Timer {
        interval: 1
        running: true
        onTriggered: Sheets.showExtend(navigator, sheet, {})
    }
}
