import QtQuick

// The list of the reversed log and request views: flings clamp at the ends instead of
// overshooting, and a list that ends up past its bounds returns to them at once rather than
// springing back. (When the list shrinks under its position, the list view itself already
// settles on the new end at once.)
ListView {
    boundsBehavior: Flickable.StopAtBounds
    rebound: Transition {
        NumberAnimation { properties: "x,y"; duration: 0 }
    }
}
