import QtQuick
import Quenzit

// Switches children by the fade-through pattern: the outgoing child fades out over the first
// 35 % of the 300 ms, then the incoming one fades in while growing from 0.92 to full size. Same
// motion whichever way the content changes; nothing is painted behind the children. Aligned by
// `alignment` (centre-left by default).
FadeSwitcher {
    alignment: Qt.AlignLeft | Qt.AlignVCenter
    // While entering `raw` runs 0 to 1; while exiting it runs 1 to 0.
    opacityAt: (progress, entering, raw) => entering
        ? Theme.curve("decelerate", (raw - 0.35) / 0.65)
        : 1 - Theme.curve("fastOutSlowIn", (1 - raw) / 0.35)
    scaleAt: (progress, entering, raw) => entering
        ? 0.92 + 0.08 * Theme.curve("decelerate", (raw - 0.35) / 0.65)
        : 1
}
