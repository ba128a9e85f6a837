/*
 * Finds the occurrences of a plain or regular-expression pattern and steps through them by index.
 * Matches come in text order; the stepping functions need only their count, wrap at both ends and
 * take a negative index as no current match.
 */
#include "common/editor/text_finder.h"

#include <QRegularExpression>

namespace quenzit {

std::vector<TextMatch> findMatches(const QString& text, const QString& pattern, FindOptions options)
{
    std::vector<TextMatch> matches;
    if (pattern.isEmpty())
        return matches;
    if (!options.regex) {
        const Qt::CaseSensitivity sensitivity
            = options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        // Searching resumes after the whole match, so "aa" in "aaaa" matches at 0 and 2, not at 1.
        for (qsizetype at = text.indexOf(pattern, 0, sensitivity); at >= 0;
             at = text.indexOf(pattern, at + pattern.size(), sensitivity)) {
            matches.push_back({static_cast<int>(at), static_cast<int>(pattern.size())});
        }
        return matches;
    }
    // Multiline lets "^" and "$" match at every line, not just at the ends of the text.
    QRegularExpression::PatternOptions patternOptions = QRegularExpression::MultilineOption;
    if (!options.caseSensitive)
        patternOptions |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(pattern, patternOptions);
    // An incomplete pattern such as "(" counts as having no matches.
    if (!expression.isValid())
        return matches;
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Empty matches (such as "^" or "x*") have nothing to select or jump to.
        if (match.capturedLength() > 0)
            matches.push_back(
                {static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength())});
    }
    return matches;
}

int nextMatchIndex(int current, int count)
{
    if (count <= 0)
        return -1;
    return current < 0 || current + 1 >= count ? 0 : current + 1;
}

int previousMatchIndex(int current, int count)
{
    if (count <= 0)
        return -1;
    // With 3 matches, -1 and 0 wrap to 2, and an index beyond the count also lands there.
    return current <= 0 || current > count ? count - 1 : current - 1;
}

QString findResultText(int current, int count, const QString& noneText)
{
    if (count <= 0 || current < 0 || current >= count)
        return noneText;
    return QStringLiteral("%1/%2").arg(current + 1).arg(count);
}

} // namespace quenzit
