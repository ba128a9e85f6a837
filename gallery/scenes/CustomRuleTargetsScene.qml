import QtQuick
import Quenzit

// The rule editor's target page: the basic strategies, the (empty) custom groups and the
// configuration's proxies; the current target checked.
CustomRuleEditorFrame {
    ruleIndex: 0
    prepare: (editor, sheet) => sheet.handleSelectedTarget()
}
