import QtQuick
import QtQuick.Dialogs
import Quenzit

// The toolkit's own save dialog, as the diagnostic export opens it where the platform has none:
// in the theme's colours through the window's palette.
Item {
    id: scene
    FakePage { anchors.fill: parent }
    FileDialog {
        id: dialog
        options: FileDialog.DontUseNativeDialog
        fileMode: FileDialog.SaveFile
        title: "Save"
    }
    Component.onCompleted: dialog.open()
    Component.onDestruction: dialog.close()
}
