import QtQuick
import Quenzit

// Pushed by the group editor's sheet with its scope (`editorScope`); see MemberEditPage.
MemberEditPage {
    field: "use"
}
