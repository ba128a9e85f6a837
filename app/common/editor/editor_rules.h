#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// The editor holds its text as lines joined with "\n": CR LF and lone CR become LF.
QString normalizeLineBreaks(QString text);

// Whether the save button is enabled: the text or the title differs from what the page was
// opened with. An opened text that is still loading counts as empty; the opened text is compared
// with its line breaks normalised as the editor reads them.
bool editorCanSave(const QString& text, const QString& title, const std::optional<QString>& openedContent,
    const QString& openedTitle);

// The selection menu's entries, in order: "copy", "paste", "cut", "selectAll". Selection
// bounds are positions in a text of `textLength`; start and end may come in either order.
std::vector<std::string> selectionMenuEntries(
    int selectionStart, int selectionEnd, int textLength, bool readOnly);

// The import dialog's check of its URL field: the message key of the error ("emptyTip" or
// "urlTip", each taking the `value` text as argument), nothing for an acceptable URL.
std::optional<std::string> urlFieldError(const QString& text);

// Bytes of an imported file as text; nothing (no bytes) gives an empty text. Raises
// DecodingError unless the bytes are well-formed UTF-8.
QString decodeImportedText(const std::optional<QByteArray>& bytes);

} // namespace quenzit
