/*
 * Formats moments as text and sorts elapsed time into coarse units, taking the current time from
 * the clock passed in, so a hand-driven clock decides the outcome.
 */
#include "common/time/date_time_utils.h"

namespace quenzit {

QDateTime localDateTime(const Clock& clock)
{
    return QDateTime::fromMSecsSinceEpoch(clock.epochMilliseconds(), Qt::LocalTime);
}

std::string show(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::string showFull(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

bool isBeforeNow(const QDateTime& moment, const Clock& clock)
{
    return moment.toMSecsSinceEpoch() < clock.epochMilliseconds();
}

TimeAgo getLastUpdateTimeDesc(const QDateTime& moment, const Clock& clock)
{
    return timeAgo(clock.epochMilliseconds() - moment.toMSecsSinceEpoch());
}

TimeAgo timeAgo(long long elapsedMs)
{
    // Integer division drops the started unit: 119999 ms is 1 minute.
    const long long minutes = elapsedMs / 60000;
    const long long hours = elapsedMs / 3600000;
    const long long days = elapsedMs / 86400000;
    // The largest unit that fits wins: 364 days still give 12 monthsAgo, 365 give 1 yearsAgo.
    if (days > 364)
        return {"yearsAgo", days / 365};
    if (days > 29)
        return {"monthsAgo", days / 30};
    if (days > 0)
        return {"daysAgo", days};
    if (hours > 0)
        return {"hoursAgo", hours};
    // Negative differences end here too, since they fail each test above.
    if (minutes < 1)
        return {"justNow", 0};
    return {"minutesAgo", minutes};
}

} // namespace quenzit
