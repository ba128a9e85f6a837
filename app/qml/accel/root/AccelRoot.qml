import QtQuick
import QtQuick.Controls
import Quenzit

// The application's root content: the root navigator holding the account gate, which shows the
// home shell once the user is signed in; all of it inside the theme scope, so a change of
// brightness builds the account views anew and starts the gate over.
BaseNavigator {
    id: rootNavigator
    objectName: "accelRootNavigator"

    readonly property AccelThemeScope themeScope: currentItem && currentItem.themeScopeRoot === true ? currentItem : null
    readonly property Item gate: themeScope ? themeScope.item : null

    initialItem: AccelThemeScope {
        readonly property bool themeScopeRoot: true
        content: Component {
            AccelSplashPage {
                navigator: rootNavigator
                child: Component {
                    HomePage { appNavigator: rootNavigator }
                }
            }
        }
    }
}
