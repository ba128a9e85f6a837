import QtQuick
import Quenzit

// The common page: a title, actions and a body, never loading.
CommonScaffold {
    isLoading: false
}
