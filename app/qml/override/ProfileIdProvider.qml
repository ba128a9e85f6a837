import QtQuick
import Quenzit

// Holds the id (decimal text) of the profile under override for everything below it. Readers
// find it with an InheritedLookup on "profileIdProvider" (ProfileIdReader); a reader without one
// above it is a programming error and says so.
Item {
    readonly property bool profileIdProvider: true
    property string profileId
}
