import QtQuick
import Quenzit

// A proxy card that follows its own entries of the state (delay, description, the group's
// selection and pin): the list style's rows build their cards this way, and re-target them at
// another proxy while scrolling.
ProxyCard {
    id: card

    ProxyCardBinding {
        id: bound
        scope: card.scope
        groupName: card.groupName
        testUrl: card.testUrl
        name: card.name
        type: card.type
    }

    delay: bound.delay
    description: bound.description
    selected: bound.selected
    pinned: bound.pinned
}
