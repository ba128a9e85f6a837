#include "common/text/emoji_runs.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace quenzit {

namespace {

// No RGI sequence is longer than this many UTF-16 units (the longest zero-width-joiner sequences
// take about 35); it bounds the search inside long clusters such as stacked combining marks.
constexpr int kLongestEmojiUnits = 48;

// The end of the longest RGI sequence starting at `start` and ending by `end`, or `start`.
int longestEmojiAt(const char16_t* units, int start, int end)
{
    for (int candidate = std::min(end, start + kLongestEmojiUnits); candidate > start; --candidate) {
        // Never split a surrogate pair.
        if (candidate < end && U16_IS_TRAIL(units[candidate]))
            continue;
        if (u_stringHasBinaryProperty(units + start, candidate - start, UCHAR_RGI_EMOJI))
            return candidate;
    }
    return start;
}

std::unique_ptr<icu::BreakIterator> clusterIterator()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status))
        return nullptr;
    return iterator;
}

} // namespace

std::vector<TextRun> emojiRuns(const QString& text)
{
    std::vector<TextRun> runs;
    if (text.isEmpty())
        return runs;
    const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
    const int length = static_cast<int>(text.size());

    int plainStart = 0;
    auto flushPlain = [&](int until) {
        if (until > plainStart)
            runs.push_back({text.mid(plainStart, until - plainStart), false});
    };
    auto scanCluster = [&](int start, int end) {
        int position = start;
        while (position < end) {
            const int match = longestEmojiAt(units, position, end);
            if (match > position) {
                flushPlain(position);
                runs.push_back({text.mid(position, match - position), true});
                position = match;
                plainStart = position;
            } else {
                U16_FWD_1(units, position, end);
            }
        }
    };

    std::unique_ptr<icu::BreakIterator> iterator = clusterIterator();
    if (!iterator) {
        // Without the break rules, code points stand in for clusters.
        scanCluster(0, length);
    } else {
        const icu::UnicodeString alias(false, units, length);
        iterator->setText(alias);
        int start = iterator->first();
        for (int end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
            scanCluster(start, end);
    }
    flushPlain(length);
    return runs;
}

bool hasEmoji(const QString& text)
{
    // Below U+2000 only the copyright and registered signs start an emoji sequence (keycaps need
    // U+20E3, flags and most emoji lie above, in surrogate pairs or symbol blocks).
    const bool common = std::all_of(text.begin(), text.end(), [](QChar unit) {
        return unit.unicode() < 0x2000 && unit.unicode() != 0xA9 && unit.unicode() != 0xAE;
    });
    if (common)
        return false;
    const std::vector<TextRun> runs = emojiRuns(text);
    return std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.emoji; });
}

QString emojiRichText(const QString& text, const QString& emojiFamily)
{
    const QString familyOpen = QStringLiteral("<span style=\"font-family:'%1'\">")
                                   .arg(emojiFamily.toHtmlEscaped().replace(u'\'', QString()));
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const TextRun& run : emojiRuns(text)) {
        QString escaped = run.text.toHtmlEscaped();
        escaped.replace(u'\n', QStringLiteral("<br/>"));
        if (run.emoji)
            html += familyOpen + escaped + QStringLiteral("</span>");
        else
            html += escaped;
    }
    html += QStringLiteral("</span>");
    return html;
}

} // namespace quenzit
