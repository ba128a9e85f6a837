import QtQuick
import QtQml.Models
import Quenzit

// The root of a delegate of a lazily built list or page view whose state must outlive its
// scrolling out of view: with `keep` the delegate stays alive (DelegateModel's persisted items);
// without it the view discards it as usual and builds it afresh when it returns. Content that
// must finish something (a row playing its removal) keeps it alive meanwhile with
// requestKeepAlive() and releaseKeepAlive().
Item {
    id: scope

    readonly property bool keepScope: true
    property bool keep: true

    property int _requests: 0
    function requestKeepAlive() { _requests += 1 }
    function releaseKeepAlive() { _requests = Math.max(0, _requests - 1) }

    DelegateModel.inPersistedItems: keep || _requests > 0
}
