import QtQuick
import Quenzit

// Edits an ordered list of { key, value } pairs with unique keys; completes with the edited
// pairs in order (see InputPage).
InputPage {
    objectName: "mapInputPage"
    isMap: true
}
