import QtQuick
import QtQuick.Controls
import Quenzit

// The start-up error screen's page: an app bar "Init Failed", the error and the trace as
// selectable text in a scrolling column, and the "Copy Details" button, which puts both on the
// clipboard and confirms with a 2-second snack bar. Fixed English texts in the default light
// colours: start-up failed, so there are no holders, catalogue or theme state to read.
Page {
    id: root
    objectName: "initErrorView"

    property string error
    property string stackTrace

    // The default light scheme's error roles.
    readonly property color errorColor: "#B3261E"
    readonly property color errorForeground: "#FFFFFF"
    readonly property color errorContainerColor: "#F9DEDC"
    readonly property color errorContainerText: "#410E0B"
    readonly property color surfaceText: "#1D1B20"

    readonly property alias content: page
    readonly property alias copyButton: copyButton
    readonly property alias snackBar: snackBar
    readonly property alias scroller: scroller

    function copyToClipboard() {
        Clipboard.setText(InitErrorReport.text(error, stackTrace))
        snackBar.show("Error details copied to clipboard")
    }

    background: Rectangle { color: "#FEF7FF" }

    header: Rectangle {
        objectName: "initErrorAppBar"
        height: 56
        color: root.errorColor
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: "Init Failed"
            font.pixelSize: 22
            color: root.errorForeground
        }
    }

    Item {
        id: page
        anchors.fill: parent

        Flickable {
            id: scroller
            objectName: "initErrorScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                x: 16
                y: 16
                width: scroller.width - 32
                spacing: 16

                Row {
                    width: parent.width
                    spacing: 12
                    Text {
                        id: warningIcon
                        anchors.verticalCenter: parent.verticalCenter
                        text: "warning"
                        font.family: "Icons"
                        font.pixelSize: 32
                        color: root.errorColor
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - warningIcon.width - parent.spacing
                        text: "The application encountered a critical error during startup and cannot continue."
                        font.pixelSize: 16
                        font.bold: true
                        color: root.surfaceText
                        wrapMode: Text.Wrap
                    }
                }
                Text {
                    objectName: "errorDetailsLabel"
                    text: "Error Details:"
                    font.pixelSize: 15
                    font.bold: true
                    color: root.surfaceText
                }
                Rectangle {
                    width: parent.width
                    height: errorText.implicitHeight + 24
                    radius: 8
                    color: "#80F9DEDC" // error container at 50 %
                    border.width: 1
                    border.color: "#80B3261E" // error at 50 %
                    TextEdit {
                        id: errorText
                        objectName: "errorText"
                        x: 12
                        y: 12
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        text: root.error
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: root.errorContainerText
                    }
                }
                Text {
                    objectName: "stackTraceLabel"
                    text: "Stack Trace:"
                    font.pixelSize: 15
                    font.bold: true
                    color: root.surfaceText
                }
                Rectangle {
                    width: parent.width
                    height: traceText.implicitHeight + 24
                    radius: 8
                    // Grey 200 in the light theme the screen always uses.
                    color: "#EEEEEE"
                    border.width: 1
                    border.color: "#809E9E9E" // grey at 50 %
                    TextEdit {
                        id: traceText
                        objectName: "traceText"
                        x: 12
                        y: 12
                        width: parent.width - 24
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.WrapAnywhere
                        text: root.stackTrace
                        font.family: "JetBrainsMono"
                        font.pixelSize: 12
                        color: root.surfaceText
                    }
                }
                // Room so the floating button never hides the last lines.
                Item {
                    width: 1
                    height: 80
                }
            }
        }

        Button {
            id: copyButton
            objectName: "copyDetails"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            padding: 16
            hoverEnabled: true
            onClicked: root.copyToClipboard()
            background: Rectangle {
                implicitHeight: 56
                radius: 16
                color: copyButton.pressed ? Qt.darker(root.errorColor, 1.1) : root.errorColor
            }
            contentItem: Row {
                spacing: 8
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "content_copy"
                    font.family: "Icons"
                    font.pixelSize: 24
                    color: root.errorForeground
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Copy Details"
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    color: root.errorForeground
                }
            }
        }

        // The snack bar: a message for 2 s at the bottom; a new message restarts it.
        Rectangle {
            id: snackBar
            objectName: "initErrorSnackBar"
            property string message
            property int shownCount: 0
            function show(text) {
                message = text
                shownCount += 1
                visible = true
                hideTimer.restart()
            }
            visible: false
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 48
            color: "#322F35"
            z: 2
            Text {
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                text: snackBar.message
                font.pixelSize: 14
                color: "#F5EFF7"
            }
            Timer {
                id: hideTimer
                interval: 2000
                onTriggered: snackBar.visible = false
            }
        }
    }
}
