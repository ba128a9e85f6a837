#include "common/diagnostics/diagnostic_redaction.h"

#include "common/text/text_utils.h"
#include "quenzit/text/one_line.h"

#include <QStringList>

#include <algorithm>

namespace quenzit {

namespace {

bool isKeyChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.';
}

enum class KeyKind { plain, secret, authorization, cookie };

KeyKind classify(const QString& key)
{
    const QString lower = key.toLower();
    if (lower == u"cookie" || lower == u"set-cookie")
        return KeyKind::cookie;
    if (lower == u"authorization" || lower == u"proxy-authorization")
        return KeyKind::authorization;
    if (lower.contains(u"password") || lower.contains(u"token") || lower.contains(u"auth"))
        return KeyKind::secret;
    return KeyKind::plain;
}

qsizetype skipSpaces(const QString& text, qsizetype at)
{
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t'))
        ++at;
    return at;
}

// Line breaks count too between a key, its colon and its value: pretty-printed JSON has them.
qsizetype skipWhiteSpace(const QString& text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

bool isQuote(QChar c)
{
    return c == u'"' || c == u'\'';
}

// The length of a quote at `at`, plain or escaped once or more (JSON carried inside a quoted
// value writes \" for "); 0 when there is none.
qsizetype quoteLength(const QString& text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == u'\\')
        ++end;
    return end < text.size() && isQuote(text[end]) ? end + 1 - at : 0;
}

// End of an unquoted value starting at `at`.
qsizetype unquotedEnd(const QString& text, qsizetype at, KeyKind kind)
{
    auto stopsAt = [kind](QChar c) {
        if (kind == KeyKind::cookie)
            return c == u'"' || c == u',' || c == u'}' || c == u']';
        return c.isSpace() || c == u'&' || c == u',' || c == u';' || c == u'}' || c == u']' || c == u'"'
            || c == u'\'';
    };
    qsizetype end = at;
    while (end < text.size() && !stopsAt(text[end]))
        ++end;
    // "Authorization: Bearer abc" - the scheme alone is no secret, the credential after it is.
    if (kind == KeyKind::authorization && end < text.size() && text[end] == u' ') {
        qsizetype next = skipSpaces(text, end);
        qsizetype credentialEnd = next;
        while (credentialEnd < text.size() && !stopsAt(text[credentialEnd]))
            ++credentialEnd;
        if (credentialEnd > next)
            end = credentialEnd;
    }
    return end;
}

} // namespace

QString DiagnosticRedaction::maskValue(const QString& value)
{
    if (value.isEmpty())
        return QStringLiteral("<empty>");
    if (value.size() <= 8)
        return QStringLiteral("***");
    return value.left(4) + QStringLiteral("***") + value.right(4);
}

QString DiagnosticRedaction::maskSecrets(const QString& text)
{
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isKeyChar(text[i])) {
            out += text[i++];
            continue;
        }
        qsizetype keyEnd = i;
        while (keyEnd < text.size() && isKeyChar(text[keyEnd]))
            ++keyEnd;
        const QString key = text.mid(i, keyEnd - i);
        out += key;
        i = keyEnd;
        const KeyKind kind = classify(key);
        if (kind == KeyKind::plain)
            continue;

        qsizetype at = i + quoteLength(text, i); // closing quote of a quoted key
        at = skipWhiteSpace(text, at);
        if (at >= text.size() || (text[at] != u'=' && text[at] != u':'))
            continue;
        at = skipWhiteSpace(text, at + 1);
        if (at >= text.size() || text[at] == u'{' || text[at] == u'[') {
            // A nested object or list: its own keys are looked at as the scan goes on.
            out += text.mid(i, at - i);
            i = at;
            continue;
        }
        if (const qsizetype quote = quoteLength(text, at); quote > 1) {
            // An escaped quote: the value ends at the same escaped quote.
            const QString delimiter = text.mid(at, quote);
            qsizetype end = text.indexOf(delimiter, at + quote);
            if (end < 0)
                end = text.size();
            out += text.mid(i, at + quote - i);
            out += maskValue(text.mid(at + quote, end - at - quote));
            i = end;
            continue;
        }
        if (isQuote(text[at])) {
            const QChar quote = text[at];
            qsizetype end = at + 1;
            while (end < text.size() && text[end] != quote)
                end += text[end] == u'\\' ? 2 : 1;
            end = std::min(end, text.size());
            out += text.mid(i, at + 1 - i);
            out += maskValue(text.mid(at + 1, end - at - 1));
            i = end; // the closing quote, if any, is copied by the scan
            continue;
        }
        const qsizetype end = unquotedEnd(text, at, kind);
        out += text.mid(i, at - i);
        out += maskValue(text.mid(at, end - at));
        i = end;
    }
    return out;
}

QString DiagnosticRedaction::cutBody(const QString& text)
{
    if (text.size() <= kBodyLimit)
        return text;
    return cutBody(QStringView(text), text.size());
}

QString DiagnosticRedaction::cutBody(QStringView head, qsizetype totalLength)
{
    if (totalLength <= kBodyLimit)
        return head.left(totalLength).toString();
    return head.left(kBodyLimit).toString() + QStringLiteral("...(") + QString::number(totalLength)
        + QStringLiteral(" chars)");
}

std::string DiagnosticRedaction::cutUtf8Body(std::string_view utf8)
{
    // A text has no more UTF-16 units than UTF-8 bytes: a short one is kept without a count.
    if (utf8.size() <= static_cast<std::size_t>(kBodyLimit))
        return std::string(utf8);
    // At most 4 bytes a unit: this beginning holds every unit that is kept.
    const std::size_t read = std::min(utf8.size(), static_cast<std::size_t>(kBodyLimit) * 4 + 4);
    const QString head = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(read));
    return cutBody(QStringView(head), utf16Length(utf8)).toStdString();
}

QString DiagnosticRedaction::oneLine(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::string line = quenzit::oneLine(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), LineTab::kept);
    return QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
}

QString DiagnosticRedaction::maskUrl(const QUrl& url)
{
    QUrl visible;
    visible.setScheme(url.scheme());
    visible.setHost(url.host());
    visible.setPort(url.port());
    QString rest = url.path(QUrl::FullyEncoded);
    if (url.hasQuery())
        rest += u'?' + url.query(QUrl::FullyEncoded);
    QString text = visible.toString(QUrl::FullyEncoded);
    if (rest.isEmpty() || rest == u"/")
        return text + rest;
    return text + maskValue(rest);
}

QString DiagnosticRedaction::maskUrlIn(const QString& text, const QUrl& url)
{
    const QString masked = maskUrl(url);
    QString result = text;
    // Longest first, so that a shorter spelling never cuts a longer one apart.
    QStringList spellings {url.toString(QUrl::FullyEncoded), url.toString(), url.toDisplayString(),
        url.toString(QUrl::RemoveUserInfo), url.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo)};
    std::sort(spellings.begin(), spellings.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& spelling : spellings) {
        if (!spelling.isEmpty())
            result.replace(spelling, masked);
    }
    return result;
}

} // namespace quenzit
