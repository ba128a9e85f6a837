import QtQuick
import Quenzit

// The ground of the account dialogs' fields, as the sign-in inputs have it: a pale rounded box
// with an outline that darkens while the field has the focus.
Rectangle {
    property bool focused: false

    implicitHeight: 44
    radius: 12
    color: AppColors.surfaceLow
    border.width: focused ? 1.5 : 1
    border.color: focused ? AppColors.textPrimary : AppColors.mutedText
}
