#pragma once

#include <QString>

#include <cstdint>

namespace quenzit {

// Local-time texts of the diagnostic log, from microseconds since the epoch.

// "2025-01-02 03:04:05.006": the stamp at the head of every diagnostic line.
QString diagnosticLineTime(std::int64_t epochUs);
// ISO-8601 without zone: milliseconds always, microseconds when not zero
// ("2025-01-02T03:04:05.006" or "2025-01-02T03:04:05.006007").
QString diagnosticIsoTime(std::int64_t epochUs);
// "20250102-030405": file names and session ids.
QString diagnosticCompactTime(std::int64_t epochUs);

} // namespace quenzit
