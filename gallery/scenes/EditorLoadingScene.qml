import QtQuick
import Quenzit

// The editor while its text is still loading.
EditorPage {
    title: "Preview"
    languages: ["yaml"]
    content: null
}
