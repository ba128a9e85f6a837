import QtQuick
import Quenzit

// Builds `builder` for the nearest CommonScaffoldFabExtendedProvider's `isExtended` (true without
// a provider); the built item reads it as `isExtended` of this builder.
Item {
    id: builder

    property Component sourceComponent
    readonly property bool isExtended: _provider.found ? _provider.found.isExtended : true
    readonly property Item item: loader.item

    readonly property InheritedLookup _provider: InheritedLookup {
        context: builder
        marker: "commonScaffoldFabExtendedProvider"
    }

    implicitWidth: loader.implicitWidth
    implicitHeight: loader.implicitHeight

    Loader {
        id: loader
        sourceComponent: builder.sourceComponent
    }
}
