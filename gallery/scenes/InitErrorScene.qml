import QtQuick
import Quenzit

// The start-up error screen with a damaged-settings error and a trace of steps and frames.
InitErrorView {
    error: "Local data is damaged. A reset is required to fix this issue."
    stackTrace: {
        const lines = ["#step GlobalState.init", "#step settings"]
        for (let i = 0; i < 30; ++i)
            lines.push("#" + i + " /usr/lib/quenzit/libapp.so(+0x" + (0x4a2f0 + i * 0x130).toString(16) + ") [0x7f3e2c" + (i * 977).toString(16) + "]")
        return lines.join("\n")
    }
}
