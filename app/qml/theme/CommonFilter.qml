import QtQuick
import Qt5Compat.GraphicalEffects

// The app's one background blur: Gaussian, deviation 5 on both axes, edges clamped. Side-sheet
// barriers and the common dialogs show it over what lies behind them (`source`).
GaussianBlur {
    deviation: 5
    radius: 12
    samples: 25
    transparentBorder: false
    cached: false
}
