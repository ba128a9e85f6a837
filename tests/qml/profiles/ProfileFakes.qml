import QtQuick

// Stand-in models for the profile views: they hold the values the views show and record calls.
QtObject {
    id: fakes

    property Component editModel: Component {
        QtObject {
            property bool ready: true
            property bool hasUrl: true
            property string editorTitle: "Work"
            property string label: "Work"
            property string url: "https://sub.example.com/work"
            property bool autoUpdate: true
            property string intervalText: "1440"
            property bool hasFileInfo: true
            property real fileSize: 2048
            property real fileModified: Date.now() - 120000
            property bool hasPendingContent: false
            property var cachedText: null
            property bool asksToDisableAutoUpdate: false
            property var saves: []
            property int closes: 0
            signal editorVerdict(string message)
            signal uploadFinished(bool picked)
            signal saveFinished(bool closes, string rejection)
            function editorText() { return "mode: rule\n" }
            // The kernel's verdict per text ("" accepted) and the texts it was asked about.
            property var verdict: text => ""
            property var checkedTexts: []
            function validateEditorText(text) {
                checkedTexts = checkedTexts.concat([text])
                editorVerdict(verdict(text))
            }
            function acceptEditorText(text) { cachedText = text; hasPendingContent = true }
            function upload() { hasPendingContent = true; uploadFinished(true) }
            function save(disable) { saves = saves.concat([disable]); saveFinished(true, "") }
            function close() { closes += 1 }
        }
    }

    property Component listModel: Component {
        QtObject {
            property var profiles: []
            property var currentProfileId: null
            property int columns: 2
            property bool loading: false
            property bool busy: false
            property var calls: []
            signal exportFinished(string id, bool saved)
            function _record(name, arg) { calls = calls.concat([name + ":" + arg]) }
            function select(id) { currentProfileId = id; _record("select", id) }
            function updateProfiles() { _record("updateProfiles", "") }
            function syncProfile(id) { _record("sync", id) }
            function exportFile(id) { _record("export", id) }
            function deleteProfile(id) { _record("delete", id) }
            function saveOrder(ids) { _record("order", ids.join(",")) }
        }
    }

    property Component addActions: Component {
        QtObject {
            property var calls: []
            function addFromQrCode() { calls = calls.concat(["qr"]) }
            function addFromFile() { calls = calls.concat(["file"]) }
            function addFromUrl(url) { calls = calls.concat(["url:" + url]) }
        }
    }

    function profile(id, fields) {
        return Object.assign({ id: id, label: "P" + id, realLabel: "P" + id, url: "", isUrl: false,
            subscriptionInfo: null, lastUpdate: Date.now() - 3600000, updating: false }, fields || {})
    }
}
