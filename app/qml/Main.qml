import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root
    objectName: "mainWindow"
    title: "Quenzit"
    width: 900
    height: 640
    minimumWidth: 380
    minimumHeight: 400
    visible: true

    Label {
        anchors.centerIn: parent
        text: root.title
        font.pixelSize: 24
    }
}
