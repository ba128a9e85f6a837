pragma Singleton
import QtQuick
import Quenzit

// The text of a field message from ConfigRules ({key, argument} or null).
QtObject {
    function text(message) {
        if (!message)
            return null
        return message.argument ? L10n.tr.format(message.key, L10n.tr.text(message.argument))
                                : L10n.tr.text(message.key)
    }
}
