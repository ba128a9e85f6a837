#pragma once

// The app's own log lines as the log page shows and exports them.

#include "common/collections/fixed_list.h"
#include "common/log/log.h"
#include "state/state.h"

#include <QCoro/QCoroTask>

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

} // namespace quenzit
