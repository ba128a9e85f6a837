import QtQuick
import Quenzit

// The sub-menu entries of a URL profile's card, shown as a menu for the gallery.
CommonPopupMenu {
    items: [
        { label: L10n.tr.text("override"), icon: "tune", onPressed: () => {} },
        { label: L10n.tr.text("copyLink"), icon: "link", onPressed: () => {} },
        { label: L10n.tr.text("exportFile"), icon: "file_download", onPressed: () => {} }
    ]
}
