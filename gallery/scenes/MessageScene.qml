import QtQuick
import Quenzit

// The standard message dialog.
Item {
    property DialogHost host

    FakePage { anchors.fill: parent }
    onHostChanged: if (host) host.showMessage(
        "The profile could not be updated: the server answered 404 <b>Not Found</b>. Check the link and try again.")
}
