import QtQuick
import Quenzit

// A page's move in a paged sheet: the app's page slide (CommonPageTransition) with both
// progresses, the page fading out along ease-out-expo while a page covers it (`secondaryAnimation`
// 0 → 1) and fading in along ease-in-expo while it enters (`animation` 0 → 1). Both curves run
// the same way in reverse, so a pop plays the push backwards. Children are the page.
Item {
    id: root

    default property alias content: slide.content
    readonly property Item contentItem: slide.contentItem
    property real animation: 1
    property real secondaryAnimation: 0

    readonly property real enterOpacity: ViewRules.curve("easeInExpo", animation)
    readonly property real coverOpacity: 1 - ViewRules.curve("easeOutExpo", secondaryAnimation)

    opacity: enterOpacity

    Item {
        anchors.fill: parent
        opacity: root.coverOpacity

        CommonPageTransition {
            id: slide
            anchors.fill: parent
            animation: root.animation
            secondaryAnimation: root.secondaryAnimation
        }
    }
}
