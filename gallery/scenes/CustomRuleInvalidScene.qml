import QtQuick
import Quenzit

// The rule editor on a rule whose target the profile does not offer: the split strategy row in
// the error colour with its info button.
CustomRuleEditorFrame { ruleIndex: 1 }
