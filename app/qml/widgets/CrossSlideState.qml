pragma Singleton
import QtQml

// Which child an AnimatedCrossSlide shows.
QtObject {
    readonly property string showFirst: "showFirst"
    readonly property string showSecond: "showSecond"
}
