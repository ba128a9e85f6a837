#pragma once

#include "common/collections/fixed_list.h"
#include "common/log/log.h"

#include <QCoro/QCoroTask>

#include <string>

namespace quenzit {

class AppPath;
class Picker;

// Offers the lines as a file named `fileName` through the picker's save dialog, one line per
// entry (encoded on a worker, staged in a temporary file that is gone either way); true when the
// user chose a place. `Logs.exportLogs` runs it over the app's log.
QCoro::Task<bool> exportLogLines(
    FixedList<Log> logs, const AppPath& paths, Picker& picker, std::string fileName);

} // namespace quenzit
