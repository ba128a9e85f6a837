import QtQuick

// Switches children by fading: in along ease-out, out along ease-in, centred.
FadeSwitcher {
    inCurve: "easeOut"
    outCurve: "easeIn"
    alignment: Qt.AlignCenter
}
