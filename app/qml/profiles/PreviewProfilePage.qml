import QtQuick
import Quenzit

// The configuration an apply of the profile would produce now, read-only: the editor page with
// its loading cover until the text arrives. The text is asked once, after the first frame; the
// editor stays the same instance, so the one that showed the cover receives the text.
// `model` is a PreviewProfileModel (the gallery hands in a stand-in).
EditorPage {
    id: root
    objectName: "previewProfilePage"

    property string profileId
    property QtObject model: PreviewProfileModel { profileId: root.profileId }

    pageKey: "content"
    languages: ["yaml"]
    titleEditable: false
    supportRemoteDownload: false
    saveCallback: null
    popCallback: null
    content: model ? model.content : null

    // After the first frame.
    Timer {
        interval: 0
        running: true
        onTriggered: if (root.model && typeof root.model.start === "function") root.model.start()
    }
}
