#pragma once

#include <QColor>
#include <QPointer>
#include <QQuickTextDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace quenzit {

// Colours the editor's text in the fixed light theme for one of the editor's modes ("yaml",
// "javascript", "json"); any other mode leaves the text plain.
class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    // The state the document's first block starts in: a shown window of a longer text may begin
    // inside a block comment (1).
    Q_PROPERTY(
        int firstBlockState READ firstBlockState WRITE setFirstBlockState NOTIFY firstBlockStateChanged)

public:
    explicit CodeHighlighter(QObject* parent = nullptr);

    // The theme's plain text and background.
    static constexpr QRgb kPlain = 0xFF383A42;
    static constexpr QRgb kBackground = 0xFFFAFAFA;

    QQuickTextDocument* quickDocument() const { return m_quickDocument; }
    void setQuickDocument(QQuickTextDocument* document);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    int firstBlockState() const { return m_firstBlockState; }
    void setFirstBlockState(int state);

    // The block-comment state a text leaves the line after it in.
    static int commentStateAfter(const QString& text);

    // The colour given to the character at `position` of a block (for tests and the gutter).
    QColor colorAt(int blockNumber, int position) const;

signals:
    void documentChanged();
    void languageChanged();
    void firstBlockStateChanged();

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Rule {
        QRegularExpression pattern;
        QTextCharFormat format;
        int group = 0;
    };
    void buildRules();

    QPointer<QQuickTextDocument> m_quickDocument;
    QString m_language;
    std::vector<Rule> m_rules;
    QTextCharFormat m_comment;
    bool m_blockComments = false;
    int m_firstBlockState = 0;
};

} // namespace quenzit
