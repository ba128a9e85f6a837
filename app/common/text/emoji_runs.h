#pragma once

#include <QString>

#include <vector>

namespace quenzit {

// A piece of a text: either plain text or one whole emoji sequence.
struct TextRun {
    QString text;
    bool emoji = false;

    bool operator==(const TextRun&) const = default;
};

// Splits a text into runs, left to right: each emoji sequence that the Unicode emoji data
// recommends for general interchange (RGI: keycaps, emoji with their presentation selector or
// skin-tone modifier, valid flag pairs, tag sequences, zero-width-joiner sequences) is a run of
// its own, and the text between them forms plain runs. Sequences never cross a user-perceived
// character (grapheme cluster). The empty text gives no runs; no run is ever empty.
std::vector<TextRun> emojiRuns(const QString& text);

// Whether the text holds an emoji sequence, as emojiRuns would find one. Text of the common
// alphabets alone is answered without the break iterator.
bool hasEmoji(const QString& text);

// The runs as rich text for a text item: every run escaped (so "<b>" shows literally), line
// breaks and spaces kept, emoji runs set in `emojiFamily`.
QString emojiRichText(const QString& text, const QString& emojiFamily);

} // namespace quenzit
