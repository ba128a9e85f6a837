import QtQuick

// Switches children by turning (0.8 to 1 turn), fading from 0.6 and growing from nothing: in along
// ease-out-back, so an incoming child grows slightly past full size before settling; out along
// ease-in-back. Aligned by `alignment` (centre by default).
FadeSwitcher {
    inCurve: "easeOutBack"
    outCurve: "easeInBack"
    alignment: Qt.AlignCenter
    opacityAt: (progress, entering, raw) => Math.max(0, Math.min(1, 0.6 + 0.4 * progress))
    scaleAt: (progress, entering, raw) => progress
    rotationAt: (progress, entering, raw) => 0.8 + 0.2 * progress
}
