#pragma once

// The app's own log lines as the log page shows and exports them.

#include "common/collections/fixed_list.h"
#include "common/log/log.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

class QObject;

namespace quenzit {

// The app's own log lines, newest last.
class Logs : public AutoDisposeNotifierMixin<Shared<FixedList<Log>>> {
public:
    Shared<FixedList<Log>> build() override { return Shared(FixedList<Log>(0)); }
    // Dropped once the holder is gone.
    void add(Log log);
    // Offers the lines as a file through the save dialog; true when the user chose a place,
    // false when the dialog was cancelled. The temporary file is gone either way.
    QCoro::Task<bool> exportLogs();
};
inline const NotifierProvider<Logs> logsProvider {"logsProvider", Lifetime::keepAlive};

// From now on the app log's lines (commonPrint) join the container's log list as well, with their
// level and the local time. A line logged on a worker thread joins it on `uiContext`'s thread, in
// the order logged; lines arriving after the container is gone are dropped.
void attachAppLogList(ProviderContainer& container, QObject* uiContext);

} // namespace quenzit
