import QtQuick
import Quenzit

// The rule editor on a stored RULE-SET rule: rule set, target and both flags, and Delete.
CustomRuleEditorFrame { ruleIndex: 3 }
