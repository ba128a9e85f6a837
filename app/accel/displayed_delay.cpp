/*
 * Turns a measured delay into the one to show, with integer arithmetic and a text hash instead of
 * random numbers, so equal inputs give equal results.
 */
#include "accel/displayed_delay.h"

#include <QString>

#include <string>

namespace quenzit {

namespace {

// h = h * 31 + each UTF-16 code unit, kept to 31 bits.
std::int64_t textHash(const QString& text)
{
    std::int64_t hash = 0;
    for (const QChar unit : text)
        hash = (hash * 31 + unit.unicode()) & 0x7FFFFFFF;
    return hash;
}

} // namespace

std::optional<std::int64_t> displayedDelay(std::optional<std::int64_t> measured, std::string_view proxyName,
    std::string_view testUrl, std::optional<int> reductionPct, std::optional<std::int64_t> thresholdMs)
{
    if (!measured || *measured <= 0 || !reductionPct || !thresholdMs)
        return measured;
    const std::int64_t value = *measured;
    const std::int64_t threshold = *thresholdMs;
    if (value <= threshold)
        return value;
    // value * pct / 100 rounded, split so that no product can overflow.
    const std::int64_t pct = *reductionPct;
    // With 250 ms, 60 percent and a threshold of 100 this is 2 * 60 + (50 * 60 + 50) / 100 = 120 +
    // 30 = 150.
    const std::int64_t reduced = value / 100 * pct + (value % 100 * pct + 50) / 100;
    if (reduced >= threshold)
        return reduced;
    const QString key = QString::fromUtf8(proxyName.data(), static_cast<qsizetype>(proxyName.size())) + u'|'
        + QString::fromUtf8(testUrl.data(), static_cast<qsizetype>(testUrl.size())) + u'|'
        + QString::number(value);
    // The masked hash is never negative, so % 11 gives 0 to 10 and the offset stays within -5 to
    // 5.
    return threshold + textHash(key) % 11 - 5;
}

} // namespace quenzit
