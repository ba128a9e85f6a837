#pragma once

#include "common/editor/text_finder.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

class CodeDocument;

// The editor's search: the panel is open while `active`; the search text and the case and
// regular-expression options give the matches, of which one is current. The matches follow
// every change of the text quietly: only the user's own search (opening, the search text, an
// option, next and previous) announces `currentMoved`, on which the editor selects the match, so
// typing in the text never pulls the cursor away to a match.
class FindController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quenzit::CodeDocument* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY resultChanged)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY resultChanged)
    Q_PROPERTY(bool regex READ regex WRITE setRegex NOTIFY resultChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY resultChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY resultChanged)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY resultChanged)
    Q_PROPERTY(int currentStart READ currentStart NOTIFY resultChanged)
    Q_PROPERTY(int currentEnd READ currentEnd NOTIFY resultChanged)
    Q_PROPERTY(QString noneText READ noneText WRITE setNoneText NOTIFY resultChanged)
    Q_PROPERTY(QString resultText READ resultText NOTIFY resultChanged)

public:
    explicit FindController(QObject* parent = nullptr);

    CodeDocument* document() const { return m_document; }
    void setDocument(CodeDocument* document);
    bool active() const { return m_active; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool caseSensitive() const { return m_options.caseSensitive; }
    void setCaseSensitive(bool on);
    bool regex() const { return m_options.regex; }
    void setRegex(bool on);
    int matchCount() const { return static_cast<int>(m_matches.size()); }
    int currentIndex() const { return m_current; }
    bool hasResult() const { return m_current >= 0; }
    int currentStart() const;
    int currentEnd() const;
    QString noneText() const { return m_noneText; }
    void setNoneText(const QString& text);
    QString resultText() const;

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();

signals:
    void documentChanged();
    void activeChanged();
    void resultChanged();
    // The current match was chosen by the user's search; not sent when the text changed.
    void currentMoved();

private:
    // Searches again, staying on the current match where it still exists.
    void search();
    // A search the user asked for: the current match is announced.
    void searchMoving();

    QPointer<CodeDocument> m_document;
    QMetaObject::Connection m_textConnection;
    bool m_active = false;
    QString m_searchText;
    FindOptions m_options;
    std::vector<TextMatch> m_matches;
    int m_current = -1;
    QString m_noneText = QStringLiteral("none");
};

} // namespace quenzit
