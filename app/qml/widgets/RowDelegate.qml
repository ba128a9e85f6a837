import QtQml

// The behaviour of a ListItem: the plain row, with no behaviour of its own. The other row
// delegates name their form in `kind`.
QtObject {
    readonly property string kind: "plain"
}
