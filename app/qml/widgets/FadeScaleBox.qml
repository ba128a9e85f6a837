import QtQuick

// Switches children by fading and growing from 0.4: in along ease-in-back, out along
// ease-out-back, aligned centre-right.
FadeSwitcher {
    inCurve: "easeInBack"
    outCurve: "easeOutBack"
    alignment: Qt.AlignRight | Qt.AlignVCenter
    scaleAt: (progress, entering, raw) => 0.4 + 0.6 * progress
}
