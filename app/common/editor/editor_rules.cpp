/*
 * Stateless rules for an editor's saving, selection menu, URL field and text import, each worked
 * out from its arguments alone.
 */
#include "common/editor/editor_rules.h"

#include "common/text/strict_decoding.h"
#include "common/text/text_utils.h"

#include <QByteArray>

#include <algorithm>

namespace quenzit {

QString normalizeLineBreaks(QString text)
{
    // Pairs go first; replacing lone CRs before them would turn each CR LF into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

bool editorCanSave(const QString& text, const QString& title, const std::optional<QString>& openedContent,
    const QString& openedTitle)
{
    // Only the opened side is normalised, so `text` must already use LF. Opened "a\r\nb" then
    // equals an untouched "a\nb".
    const QString opened = openedContent ? normalizeLineBreaks(*openedContent) : QString();
    return text != opened || title != openedTitle;
}

std::vector<std::string> selectionMenuEntries(
    int selectionStart, int selectionEnd, int textLength, bool readOnly)
{
    const int from = std::min(selectionStart, selectionEnd);
    const int to = std::max(selectionStart, selectionEnd);
    const bool selected = to > from;
    std::vector<std::string> entries;
    if (selected)
        entries.emplace_back("copy");
    if (!readOnly)
        entries.emplace_back("paste");
    if (selected && !readOnly)
        entries.emplace_back("cut");
    // With length 5, selection 1..5 still offers this entry, while 0..5 has nothing left to add.
    if (selected && !(from <= 0 && to >= textLength))
        entries.emplace_back("selectAll");
    return entries;
}

std::optional<std::string> urlFieldError(const QString& text)
{
    if (text.isEmpty())
        return "emptyTip";
    if (!isUrl(text.toStdString()))
        return "urlTip";
    return std::nullopt;
}

QString decodeImportedText(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return {};
    const std::string_view view(bytes->constData(), static_cast<std::size_t>(bytes->size()));
    // This check must come before the conversion, since fromUtf8 silently substitutes replacement
    // characters for malformed bytes.
    requireUtf8(view);
    return QString::fromUtf8(*bytes);
}

} // namespace quenzit
