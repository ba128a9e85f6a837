import QtQuick
import QtQuick.Controls
import Quenzit

// The traffic-reset payment sheet over the user centre, the third method chosen.
Item {
    id: scene
    property var popup: null
    Component.onDestruction: if (popup) popup.close()
    ProfilePage {
        id: page
        anchors.fill: parent
        controller: GalleryAccount.profileController()
    }
    Component { id: sheetComponent; AccelResetTrafficSheet {} }
    // In the scene's scope, so the overlay is the window's.
    function openSheet() {
        const sheet = GalleryAccount.resetTrafficSheet(1500)
        sheet.selectMethod(2)
        scene.popup = sheetComponent.createObject(Overlay.overlay, { controller: sheet })
        scene.popup.open()
    }
    Timer {
        interval: 1
        running: true
        onTriggered: scene.openSheet()
    }
}
