/*
 * Formats microsecond timestamps as local-time text at three precisions. The formatters share one
 * floor conversion to milliseconds, and the ISO form appends the matching remainder.
 */
#include "common/diagnostics/diagnostic_time.h"

#include <QDateTime>

namespace quenzit {

namespace {

QDateTime local(std::int64_t epochUs)
{
    // Floor division keeps times before 1970 on the right millisecond.
    std::int64_t ms = epochUs / 1000;
    // For -1 the division truncates to 0, so the step down gives millisecond -1.
    if (epochUs % 1000 < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

int microsOf(std::int64_t epochUs)
{
    // Completes the floor: -1 becomes 999 microseconds after millisecond -1.
    const auto micros = static_cast<int>(epochUs % 1000);
    return micros < 0 ? micros + 1000 : micros;
}

} // namespace

QString diagnosticLineTime(std::int64_t epochUs)
{
    return local(epochUs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString diagnosticIsoTime(std::int64_t epochUs)
{
    QString text = local(epochUs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (const int micros = microsOf(epochUs); micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

QString diagnosticCompactTime(std::int64_t epochUs)
{
    return local(epochUs).toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

} // namespace quenzit
