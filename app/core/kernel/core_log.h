#pragma once

#include "enum/kernel_enums.h"

#include <functional>
#include <string>

namespace quenzit {

// Where the kernel channel writes its app-log lines; tests pass their own to observe them.
using CoreLogSink = std::function<void(LogLevel level, const std::string& text)>;

// The app log (CommonPrint).
CoreLogSink consoleCoreLog();

} // namespace quenzit
