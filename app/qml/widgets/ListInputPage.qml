import QtQuick
import Quenzit

// Edits a list of texts; completes with the edited list (see InputPage).
InputPage {
    objectName: "listInputPage"
    isMap: false
}
