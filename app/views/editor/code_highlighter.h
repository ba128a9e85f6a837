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

// The colours of the code view: its text by kind, its background and its gutter.
struct CodePalette {
    QRgb plain;
    QRgb background;
    QRgb comment; // comments and quotes; also the gutter's numbers and fold markers
    QRgb keyword;
    QRgb literal;
    QRgb string;
    QRgb attribute; // attributes, variables, types and numbers
    QRgb symbol; // symbols, bullets, links and meta

    // The light palette, or its dark counterpart for the dark theme: the code area follows the
    // theme like every other surface.
    static const CodePalette& of(bool dark);
};

// Colours the editor's text for one of the editor's modes ("yaml", "javascript", "json") in the
// light or the dark palette; any other mode leaves the text plain.
class CodeHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    // The state the document's first block starts in: a shown window of a longer text may begin
    // inside a block comment (1).
    Q_PROPERTY(
        int firstBlockState READ firstBlockState WRITE setFirstBlockState NOTIFY firstBlockStateChanged)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY darkChanged)
    // What the view draws around the text in the current palette.
    Q_PROPERTY(QColor plainColor READ plainColor NOTIFY darkChanged)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY darkChanged)
    Q_PROPERTY(QColor commentColor READ commentColor NOTIFY darkChanged)

public:
    explicit CodeHighlighter(QObject* parent = nullptr);

    // The light palette's plain text and background.
    static constexpr QRgb kPlain = 0xFF383A42;
    static constexpr QRgb kBackground = 0xFFFAFAFA;

    QQuickTextDocument* quickDocument() const { return m_quickDocument; }
    void setQuickDocument(QQuickTextDocument* document);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);
    int firstBlockState() const { return m_firstBlockState; }
    void setFirstBlockState(int state);
    bool dark() const { return m_dark; }
    void setDark(bool dark);
    QColor plainColor() const { return QColor::fromRgba(palette().plain); }
    QColor backgroundColor() const { return QColor::fromRgba(palette().background); }
    QColor commentColor() const { return QColor::fromRgba(palette().comment); }

    // The block-comment state a text leaves the line after it in.
    static int commentStateAfter(const QString& text);

    // The colour given to the character at `position` of a block (for tests and the gutter).
    QColor colorAt(int blockNumber, int position) const;

signals:
    void documentChanged();
    void languageChanged();
    void firstBlockStateChanged();
    void darkChanged();

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Rule {
        QRegularExpression pattern;
        QTextCharFormat format;
        int group = 0;
    };
    void buildRules();
    const CodePalette& palette() const { return CodePalette::of(m_dark); }

    QPointer<QQuickTextDocument> m_quickDocument;
    QString m_language;
    std::vector<Rule> m_rules;
    QTextCharFormat m_comment;
    bool m_blockComments = false;
    int m_firstBlockState = 0;
    bool m_dark = false;
};

} // namespace quenzit
