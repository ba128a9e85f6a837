import QtQuick

// A profile list of fixed values for the gallery: the current profile with a quota, one without
// quota, one being refreshed and one from a file. Actions change the fixture only.
QtObject {
    readonly property real hour: 3600000
    property var profiles: [
        { id: "101", label: "Work", realLabel: "Work", url: "https://sub.example.com/work", isUrl: true,
          subscriptionInfo: { upload: 3221225472, download: 21474836480, total: 107374182400, expire: 1893456000 },
          lastUpdate: Date.now() - 2 * hour, updating: false },
        { id: "102", label: "Travel", realLabel: "Travel", url: "https://sub.example.com/travel", isUrl: true,
          subscriptionInfo: null, lastUpdate: Date.now() - 30 * 24 * hour, updating: false },
        { id: "103", label: "Backup", realLabel: "Backup", url: "https://sub.example.com/backup", isUrl: true,
          subscriptionInfo: null, lastUpdate: Date.now() - 5 * 24 * hour, updating: true },
        { id: "104", label: "home.yaml", realLabel: "home.yaml", url: "", isUrl: false,
          subscriptionInfo: null, lastUpdate: Date.now() - 60000, updating: false }
    ]
    property var currentProfileId: "101"
    property int columns: 2
    property bool loading: false
    property bool busy: false
    signal exportFinished(string id, bool saved)
    function select(id) { currentProfileId = id }
    function updateProfiles() {}
    function syncProfile(id) {}
    function exportFile(id) {}
    function deleteProfile(id) {}
    function saveOrder(ids) {}
}
