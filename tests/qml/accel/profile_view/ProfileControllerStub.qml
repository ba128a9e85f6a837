import QtQuick

// The user centre's controller as the page sees it, counting the calls the view makes.
QtObject {
    property bool loading: false
    property bool hasError: false
    property string errorText: ""
    property string email: "a@b.test"
    property string planText: "月付"
    property string expiryText: "永久"
    property bool expiryRed: false
    property string trafficText: "0 B / 0 B"
    property real usageFill: 0
    property bool usageRed: false
    property string resetText: ""
    property bool hasCustomerService: false
    property bool hasWebsite: false
    property bool hasGroupLink: false
    property string versionText: "当前版本 v1.0.0"
    property bool loggingOut: false
    property bool ordering: false

    property int starts: 0
    property int reloadChecks: 0
    signal changed()
    signal message(string text, string kind, int durationMs)
    signal resetConfirmationRequested()
    signal resetSheetReady(var sheet)
    signal overwriteRequested(string profileId)
    signal signedOut()

    function start() { starts += 1 }
    function reload() {}
    function loadIfNeeded() { reloadChecks += 1 }
}
