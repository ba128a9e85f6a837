import QtQuick
import Quenzit

// The member proxies page pushed above the form of a stored group.
OverrideProxyGroupFrame { row: 2; page: "proxies" }
