import QtQuick
import Quenzit

// The group editor for a new group: no delete section.
OverrideProxyGroupFrame { row: -1 }
