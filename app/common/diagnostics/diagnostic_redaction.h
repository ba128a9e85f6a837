#pragma once

#include <QString>
#include <QUrl>

#include <string>
#include <string_view>

namespace quenzit {

// Keeps secrets and oversized bodies out of log text. A diagnostic line may carry a request
// summary, so every value that looks like a credential is masked before the line is kept.
class DiagnosticRedaction {
public:
    static constexpr qsizetype kBodyLimit = 400;

    // The first 4 characters, "***" and the last 4; "***" alone up to 8 characters; "<empty>"
    // when empty.
    static QString maskValue(const QString& value);
    // Masks, wherever they occur in the text, the values of keys whose name contains "password",
    // "token" or "auth" (any case, quoted or not, after "=" or ":"), and the values of the
    // Authorization and Cookie headers.
    static QString maskSecrets(const QString& text);
    // A text longer than the limit becomes its first 400 characters + "...(" + the full length +
    // " chars)".
    static QString cutBody(const QString& text);
    // The same cut for a text of which only the beginning was written: `head` holds at least its
    // first 400 characters (or all of it) and `totalLength` is its full length.
    static QString cutBody(QStringView head, qsizetype totalLength);
    // The same cut for a UTF-8 text, reading no more of a long one than its beginning and length.
    static std::string cutUtf8Body(std::string_view utf8);
    // The text as one line of a log file: line breaks, other controls, C1 and the line and
    // paragraph separators escaped by the rule of every line the client writes
    // (quenzit/text/one_line.h); a tab stays, as a file's line holds it.
    static QString oneLine(const QString& text);
    // An address fit for a log: scheme, host and port stay, user information is dropped, and the
    // path with the query (where subscription addresses carry the subscriber's credential) is
    // masked by maskValue. "https://h.example" + maskValue("/api/sub?token=...").
    static QString maskUrl(const QUrl& url);
    // The text with every spelling of the address that Qt's error texts use replaced by maskUrl.
    static QString maskUrlIn(const QString& text, const QUrl& url);
};

} // namespace quenzit
