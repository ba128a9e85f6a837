import QtQuick
import Quenzit

// The group editor on a stored URL test group with providers, a test URL and an interval.
OverrideProxyGroupFrame { row: 1 }
