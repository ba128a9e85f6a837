pragma Singleton
import QtQml

// How an ExternalDismissible plays its removal: "normal" slides out to the right, then closes
// its height; "resize" fades, then closes its height.
QtObject {
    readonly property string normal: "normal"
    readonly property string resize: "resize"
}
