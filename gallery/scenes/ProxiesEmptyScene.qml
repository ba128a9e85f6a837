import QtQuick
import Quenzit

// No groups to show.
ProxiesPageScene {
    extra: ({ groups: [] })
}
