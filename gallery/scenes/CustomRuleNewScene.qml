import QtQuick
import Quenzit

// The rule editor for a new rule.
CustomRuleEditorFrame {}
