/*
 * Paints each line in two passes: an ordered list of regular expressions first, then, for a
 * language with block comments, a scan whose outcome travels from line to line as the block state.
 * buildRules bakes palette colours into the rules, so a change of language or palette rebuilds
 * them before the whole document is highlighted again. Until a known language is set there are no
 * rules and the text stays plain. The first block has no predecessor and takes its state from
 * setFirstBlockState, a value that commentStateAfter can work out from the text above.
 */
#include "views/editor/code_highlighter.h"

#include <QTextBlock>
#include <QTextDocument>

namespace quenzit {

namespace {

QTextCharFormat colored(QRgb color, bool italic = false)
{
    QTextCharFormat format;
    format.setForeground(QColor::fromRgba(color));
    if (italic)
        format.setFontItalic(true);
    return format;
}

// A number standing alone: not part of a word, a dotted address or a hyphenated name.
const QString kNumber
    = QStringLiteral(R"((?<![\w.-])-?(?:0x[0-9a-fA-F]+|\d+(?:\.\d+)?(?:[eE][+-]?\d+)?)(?![\w.-]))");
// The closing quote is optional, so a string still being typed is coloured to the end of its line;
// an escaped quote does not end it.
const QString kDoubleQuoted = QStringLiteral(R"("(?:[^"\\]|\\.)*"?)");
const QString kSingleQuoted = QStringLiteral(R"('(?:[^'\\]|\\.)*'?)");

} // namespace

// Both palettes are static, so the returned reference stays valid. Their initialisers are
// positional and must follow the order of the fields in CodePalette.
const CodePalette& CodePalette::of(bool dark)
{
    // Atom One Light, and Atom One Dark in the same roles with its comments a little lighter, so
    // that they and the gutter stay readable on its background.
    static constexpr CodePalette light {CodeHighlighter::kPlain, CodeHighlighter::kBackground, 0xFFA0A1A7,
        0xFFA626A4, 0xFF0184BB, 0xFF50A14F, 0xFF986801, 0xFF4078F2};
    static constexpr CodePalette darkPalette {
        0xFFABB2BF, 0xFF282C34, 0xFF7F848E, 0xFFC678DD, 0xFF56B6C2, 0xFF98C379, 0xFFD19A66, 0xFF61AFEF};
    return dark ? darkPalette : light;
}

CodeHighlighter::CodeHighlighter(QObject* parent)
    : QSyntaxHighlighter(parent)
{
    m_comment = colored(palette().comment, true);
}

void CodeHighlighter::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    // Set before the calls below, since palette() picks its colours by this flag.
    m_dark = dark;
    m_comment = colored(palette().comment, true);
    buildRules();
    rehighlight();
    emit darkChanged();
}

void CodeHighlighter::setQuickDocument(QQuickTextDocument* document)
{
    if (m_quickDocument == document)
        return;
    m_quickDocument = document;
    setDocument(document ? document->textDocument() : nullptr);
    emit documentChanged();
}

void CodeHighlighter::setLanguage(const QString& language)
{
    if (m_language == language)
        return;
    m_language = language;
    buildRules();
    rehighlight();
    emit languageChanged();
}

void CodeHighlighter::setFirstBlockState(int state)
{
    if (m_firstBlockState == state)
        return;
    m_firstBlockState = state;
    // Without block comments highlightBlock never reads this state, so a new pass over the
    // document would change nothing.
    if (m_blockComments)
        rehighlight();
    emit firstBlockStateChanged();
}

int CodeHighlighter::commentStateAfter(const QString& text)
{
    bool inside = false;
    for (qsizetype at = 0;;) {
        at = text.indexOf(inside ? QLatin1String("*/") : QLatin1String("/*"), at);
        if (at < 0)
            return inside ? 1 : 0;
        inside = !inside;
        at += 2;
    }
}

void CodeHighlighter::buildRules()
{
    m_rules.clear();
    m_blockComments = false;
    const CodePalette& colors = palette();
    const auto add = [this](const QString& pattern, QRgb color, int group = 0, bool italic = false) {
        m_rules.push_back({QRegularExpression(pattern), colored(color, italic), group});
    };
    // Later rules win where they overlap: strings and comments come last.
    if (m_language == QLatin1String("yaml")) {
        add(kNumber, colors.attribute);
        add(QStringLiteral(R"((?<![\w-])(?:true|false|null|yes|no|on|off|~)(?![\w-]))"), colors.literal);
        add(QStringLiteral(R"([&*][\w-]+)"), colors.attribute);
        // The colon must be followed by a space or the line's end, so "a:b: 1" has the key "a:b".
        // Group 1 leaves out the indent and list dash: "  - name: x" colours just "name".
        add(QStringLiteral(R"(^\s*(?:-\s+)?([^\s#'"\-][^#]*?|-[^\s#][^#]*?)\s*:(?=\s|$))"), colors.attribute,
            1);
        add(QStringLiteral(R"(^\s*(-)(?=\s|$))"), colors.symbol, 1);
        add(QStringLiteral(R"(^(?:---|\.\.\.)\s*$|^%\w+.*$)"), colors.symbol);
        add(QStringLiteral(R"(!!?[\w/]+)"), colors.attribute);
        add(kDoubleQuoted, colors.string);
        add(kSingleQuoted, colors.string);
        // A "#" starts a comment only at the line's start or after white space, so "a#b" has none.
        add(QStringLiteral(R"((?:^|\s)(#.*)$)"), colors.comment, 1, true);
    } else if (m_language == QLatin1String("javascript")) {
        add(kNumber, colors.attribute);
        add(QStringLiteral(R"(\b(?:true|false|null|undefined|NaN|Infinity)\b)"), colors.literal);
        add(QStringLiteral(
                R"(\b(?:var|let|const|function|return|if|else|for|while|do|break|continue|new|delete|)"
                R"(typeof|instanceof|in|of|switch|case|default|try|catch|finally|throw|class|extends|)"
                R"(super|this|import|export|from|as|async|await|yield|void|with)\b)"),
            colors.keyword);
        add(kDoubleQuoted, colors.string);
        add(kSingleQuoted, colors.string);
        add(QStringLiteral(R"(`(?:[^`\\]|\\.)*`?)"), colors.string);
        add(QStringLiteral(R"(//.*$)"), colors.comment, 0, true);
        m_blockComments = true;
    } else if (m_language == QLatin1String("json")) {
        add(kNumber, colors.attribute);
        add(QStringLiteral(R"(\b(?:true|false|null)\b)"), colors.literal);
        add(kDoubleQuoted, colors.string);
        // Has to come after the string rule: it repaints a string followed by a colon as a key,
        // and group 1 keeps the colon out.
        add(QStringLiteral(R"(("(?:[^"\\]|\\.)*")\s*:)"), colors.attribute, 1);
    }
}

void CodeHighlighter::highlightBlock(const QString& text)
{
    for (const Rule& rule : m_rules) {
        for (auto it = rule.pattern.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedLength(rule.group) > 0)
                setFormat(static_cast<int>(match.capturedStart(rule.group)),
                    static_cast<int>(match.capturedLength(rule.group)), rule.format);
        }
    }
    if (!m_blockComments) {
        // Every way out sets the state, because Qt goes on to the next block when a block's state
        // changes.
        setCurrentBlockState(0);
        return;
    }
    // Block comments may span lines: state 1 means the block ends inside a comment.
    const int previous = currentBlock().previous().isValid() ? previousBlockState() : m_firstBlockState;
    int start = previous == 1 ? 0 : static_cast<int>(text.indexOf(QLatin1String("/*")));
    while (start >= 0) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), previous == 1 && start == 0 ? 0 : start + 2);
        if (end < 0) {
            setFormat(start, static_cast<int>(text.size()) - start, m_comment);
            setCurrentBlockState(1);
            return;
        }
        setFormat(start, static_cast<int>(end) + 2 - start, m_comment);
        start = static_cast<int>(text.indexOf(QLatin1String("/*"), end + 2));
    }
    setCurrentBlockState(0);
}

// Reads the ranges the highlighter left in the block's layout, since QSyntaxHighlighter does not
// write them into the document's own character formats. A position outside every range has the
// plain colour.
QColor CodeHighlighter::colorAt(int blockNumber, int position) const
{
    const QTextDocument* doc = document();
    if (!doc)
        return {};
    const QTextBlock block = doc->findBlockByNumber(blockNumber);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (position >= range.start && position < range.start + range.length)
            return range.format.foreground().color();
    }
    return QColor::fromRgba(palette().plain);
}

} // namespace quenzit
