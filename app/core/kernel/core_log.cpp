/*
 * Adapts the app log to a sink that calls commonPrint() afresh for each line.
 */
#include "core/kernel/core_log.h"

#include "common/log/common_print.h"

namespace quenzit {

CoreLogSink consoleCoreLog()
{
    return [](LogLevel level, const std::string& text) { commonPrint().log(text, level); };
}

} // namespace quenzit
