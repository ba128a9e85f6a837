#pragma once

#include <QString>

#include <vector>

namespace quenzit {

// One hit of the editor's search, in UTF-16 positions of the text.
struct TextMatch {
    int start = 0;
    int length = 0;

    bool operator==(const TextMatch&) const = default;
};

struct FindOptions {
    bool caseSensitive = false;
    bool regex = false;
};

// Every non-empty match of the pattern, left to right and not overlapping. An empty pattern, an
// invalid regular expression, or one that only matches empty text finds nothing.
std::vector<TextMatch> findMatches(const QString& text, const QString& pattern, FindOptions options);

// The match after / before `current` among `count`, wrapping around at either end; -1 when
// there are none.
int nextMatchIndex(int current, int count);
int previousMatchIndex(int current, int count);

// "2/7" for the second of seven matches; `noneText` when there is no current match.
QString findResultText(int current, int count, const QString& noneText);

} // namespace quenzit
