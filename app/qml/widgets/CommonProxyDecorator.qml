import QtQuick
import Quenzit

// The drag image of a row in a reorderable list: the row, grown from 1 to 1.02 along ease-in-out
// of the drag's progress `animation`, marked as a drag image (ProxyDecoratorProvider).
ProxyDecoratorProvider {
    property real animation: 0

    scale: 1 + 0.02 * Theme.curve("easeInOut", animation)
}
