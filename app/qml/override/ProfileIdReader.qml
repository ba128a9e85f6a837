import QtQuick
import Quenzit

// The profile id of the nearest ProfileIdProvider above `context`; its change signal fires only
// when the id differs.
InheritedLookup {
    id: reader

    readonly property string profileId: found ? found.profileId : ""

    marker: "profileIdProvider"
    Component.onCompleted: if (!found) console.error("ProfileIdReader: no ProfileIdProvider above", context)
}
