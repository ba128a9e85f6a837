import QtQuick
import Quenzit

// A profile's custom rules: a rule set, a sub-rule, a rule whose target is a group of the
// configuration itself (invalid) and a valid rule.
Item {
    id: scene
    property var host: null
    CustomRulesPage {
        anchors.fill: parent
        host: scene.host
        containerHandle: GalleryOverride.handle
        profileId: GalleryOverride.customRulesProfile
    }
}
