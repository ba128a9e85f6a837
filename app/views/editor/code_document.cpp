#include "views/editor/code_document.h"

#include "common/editor/editor_rules.h"

#include <QFutureWatcher>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace quenzit {

namespace {

// Clamps a document's change report to what really changed: reports may count the document's
// closing paragraph mark, so the removed length is taken from how the length moved.
struct CodeEditSpan {
    int from = 0;
    int removed = 0;
    int added = 0;
};

CodeEditSpan codeEditSpan(int from, int added, int length, int oldLength)
{
    CodeEditSpan span;
    span.from = std::clamp(from, 0, std::max(0, length - 1));
    span.added = std::clamp(added, 0, std::max(0, length - 1 - span.from));
    span.removed = span.added - (length - oldLength);
    return span;
}

} // namespace

CodeDocument::CodeDocument(QObject* parent)
    : QObject(parent)
    , m_regionTimer(new QTimer(this))
{
    m_regionTimer->setSingleShot(true);
    connect(m_regionTimer, &QTimer::timeout, this, &CodeDocument::refreshRegions);
}

void CodeDocument::setRegionDelay(int milliseconds)
{
    if (m_regionDelay == milliseconds)
        return;
    m_regionDelay = milliseconds;
    emit regionDelayChanged();
}

void CodeDocument::setQuickDocument(QQuickTextDocument* document)
{
    if (m_quickDocument == document)
        return;
    m_quickDocument = document;
    attach(document ? document->textDocument() : nullptr);
    emit documentChanged();
}

void CodeDocument::setTextDocument(QTextDocument* document)
{
    attach(document);
}

void CodeDocument::attach(QTextDocument* shown)
{
    disconnect(m_shownConnection);
    m_shown = shown;
    m_folds.clear();
    m_text.setText(shown ? shown->toRawText().replace(QChar::ParagraphSeparator, u'\n') : QString());
    if (shown) {
        // The document reports what an edit changed only once it has a layout.
        shown->documentLayout();
        // History belongs to the text: the shown document's own would undo folding.
        shown->setUndoRedoEnabled(false);
        m_shownLength = shown->characterCount();
        m_shownConnection = connect(shown, &QTextDocument::contentsChange, this, &CodeDocument::shownChanged);
    }
    refreshRegions();
    updateCounts();
    updateEdited();
    updateUndoState();
    emit textChanged();
}

template <typename Edit> void CodeDocument::editShown(Edit edit)
{
    if (!m_shown)
        return;
    const bool syncing = m_syncing;
    m_syncing = true;
    edit(QTextCursor(m_shown));
    m_syncing = syncing;
}

void CodeDocument::shownChanged(int from, int /*removed*/, int added)
{
    const CodeEditSpan span = codeEditSpan(from, added, m_shown->characterCount(), m_shownLength);
    m_shownLength = m_shown->characterCount();
    if (m_syncing || (span.removed == 0 && span.added == 0))
        return;
    if (span.removed < 0) {
        // A report that does not add up: take the shown text whole.
        m_folds.clear();
        m_text.replace(0, m_text.length(), shownBetween(0, m_shownLength - 1));
        textEdited(0, m_text.length());
        bumpLines();
        return;
    }

    // Where the edit starts in the text, and which stretches of the text the removed characters
    // were: the line break after a folded header stands for the one right after the header, and
    // the hidden lines behind it stay.
    const QTextBlock shownBlock = m_shown->findBlock(span.from);
    const int firstLine = m_folds.lineOfRow(shownBlock.blockNumber());
    const int textFrom = m_text.lineStart(firstLine) + span.from - shownBlock.position();
    std::vector<std::pair<int, int>> stretches;
    int line = firstLine;
    int at = textFrom;
    int stretchStart = textFrom;
    for (int remaining = span.removed; remaining > 0;) {
        const int end = m_text.lineEnd(line);
        if (remaining <= end - at) {
            at += remaining;
            break;
        }
        remaining -= end - at + 1;
        const int hidden = m_folds.hiddenAfter(line);
        if (line + hidden + 1 >= m_text.lineCount()) {
            at = end;
            break;
        }
        if (hidden > 0) {
            stretches.emplace_back(stretchStart, end + 1);
            line += hidden + 1;
            at = m_text.lineStart(line);
            stretchStart = at;
        } else {
            ++line;
            at = end + 1;
        }
    }
    stretches.emplace_back(stretchStart, at);

    const QString inserted = shownBetween(span.from, span.from + span.added);
    if (stretches.size() == 1 && span.removed == span.added && m_text.mid(textFrom, at) == inserted)
        return; // a change of formats only

    const int linesBefore = m_text.lineCount();
    int removedLength = 0;
    if (stretches.size() == 1) {
        removedLength = at - textFrom;
        m_text.replace(textFrom, at, inserted);
    } else {
        // Around folded lines: one undo step.
        m_text.beginStep();
        for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch) {
            removedLength += stretch->second - stretch->first;
            m_text.replace(stretch->first, stretch->second, {});
        }
        m_text.replace(textFrom, textFrom, inserted);
        m_text.endStep();
    }
    const int spanEnd = at - removedLength + static_cast<int>(inserted.size());

    const std::vector<FoldedLines::Fold> ended
        = m_folds.edited(firstLine, line, m_text.lineCount() - linesBefore);
    if (!ended.empty()) {
        // The ended folds' lines show again where they stayed.
        const QString shownSpan = m_text.mid(textFrom, spanEnd);
        editShown([&](QTextCursor shownCursor) {
            shownCursor.setPosition(span.from);
            shownCursor.setPosition(span.from + span.added, QTextCursor::KeepAnchor);
            shownCursor.insertText(shownSpan);
        });
        bumpLines();
    }
    textEdited(textFrom, spanEnd);
}

void CodeDocument::textEdited(int from, int to)
{
    ++m_regionVersion;
    // Lines that grew are seen at once; a shortened longest line with the regions.
    for (int line = m_text.lineAt(from); line <= m_text.lineAt(to); ++line)
        setLongestLine(std::max(m_longestLine, m_text.lineEnd(line) - m_text.lineStart(line)));
    if (m_regionDelay <= 0)
        refreshRegions();
    else
        m_regionTimer->start(m_regionDelay);
    updateCounts();
    updateEdited();
    updateUndoState();
    emit textChanged();
}

void CodeDocument::updateUndoState()
{
    if (m_couldUndo == m_text.canUndo() && m_couldRedo == m_text.canRedo())
        return;
    m_couldUndo = m_text.canUndo();
    m_couldRedo = m_text.canRedo();
    emit undoStateChanged();
}

void CodeDocument::setLongestLine(int length)
{
    if (m_longestLine == length)
        return;
    m_longestLine = length;
    emit longestLineChanged();
}

void CodeDocument::measureLongestLine()
{
    setLongestLine(m_text.longestLine());
}

void CodeDocument::updateCounts()
{
    if (m_lineCount != lineCount()) {
        m_lineCount = lineCount();
        emit lineCountChanged();
    }
    if (m_rowCount != rowCount()) {
        m_rowCount = rowCount();
        emit rowCountChanged();
    }
}

void CodeDocument::setOpenedText(const QVariant& content)
{
    m_openedContent
        = content.isNull() || !content.isValid() ? std::nullopt : std::optional<QString>(content.toString());
    m_openedLength = m_openedContent ? static_cast<int>(normalizeLineBreaks(*m_openedContent).size()) : 0;
    updateEdited();
}

void CodeDocument::updateEdited()
{
    // Only a text of the opened length needs the whole comparison.
    const bool edited
        = m_text.length() != m_openedLength || editorCanSave(text(), QString(), m_openedContent, QString());
    if (m_edited == edited)
        return;
    m_edited = edited;
    emit editedChanged();
}

void CodeDocument::setLanguage(const QString& language)
{
    if (m_language == language)
        return;
    m_language = language;
    refreshRegions();
    emit languageChanged();
}

Language CodeDocument::languageValue() const
{
    if (m_language == QLatin1String("javascript"))
        return Language::javaScript;
    if (m_language == QLatin1String("json"))
        return Language::json;
    return Language::yaml;
}

bool CodeDocument::canUndo() const
{
    return m_text.canUndo();
}

bool CodeDocument::canRedo() const
{
    return m_text.canRedo();
}

int CodeDocument::lineCount() const
{
    return m_text.lineCount();
}

int CodeDocument::rowCount() const
{
    return m_shown ? m_shown->blockCount() : 0;
}

QString CodeDocument::text() const
{
    return m_text.text();
}

QString CodeDocument::shownBetween(int from, int to) const
{
    if (to <= from || !m_shown)
        return {};
    QTextCursor cursor(m_shown);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void CodeDocument::replaceAll(const QString& text)
{
    unfoldAll();
    const QString replacement = normalizeLineBreaks(text);
    m_text.beginStep();
    m_text.replace(0, m_text.length(), replacement);
    m_text.endStep();
    editShown([&](QTextCursor cursor) {
        cursor.select(QTextCursor::Document);
        cursor.insertText(replacement);
    });
    textEdited(0, m_text.length());
}

void CodeDocument::clearHistory()
{
    m_text.clearHistory();
    updateUndoState();
}

int CodeDocument::undo()
{
    return undoOrRedo(true);
}

int CodeDocument::redo()
{
    return undoOrRedo(false);
}

int CodeDocument::undoOrRedo(bool undo)
{
    if (undo ? !canUndo() : !canRedo())
        return -1;
    // The shown text is the text while nothing is folded.
    unfoldAll();
    int end = -1;
    for (const LineText::Change& change : undo ? m_text.undo() : m_text.redo()) {
        editShown([&](QTextCursor cursor) {
            cursor.setPosition(change.position);
            cursor.setPosition(
                change.position + static_cast<int>(change.removed.size()), QTextCursor::KeepAnchor);
            cursor.insertText(change.inserted);
        });
        end = change.position + static_cast<int>(change.inserted.size());
        textEdited(change.position, end);
    }
    return end;
}

void CodeDocument::refreshRegions()
{
    m_regionTimer->stop();
    measureLongestLine();
    const int version = ++m_regionVersion;
    if (m_regionDelay <= 0) {
        applyRegions(foldRegions(text(), languageValue()));
        return;
    }
    // The scan runs beside the UI thread on a shared copy of the text; an edit meanwhile makes
    // its answer stale, and the edit's own pass follows.
    auto* watcher = new QFutureWatcher<std::vector<FoldRegion>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, version] {
        watcher->deleteLater();
        if (version == m_regionVersion)
            applyRegions(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(
        [text = text(), language = languageValue()] { return foldRegions(text, language); }));
}

void CodeDocument::applyRegions(const std::vector<FoldRegion>& regions)
{
    m_regionEnd.assign(static_cast<std::size_t>(lineCount()), -1);
    for (const FoldRegion& region : regions) {
        if (region.firstLine < static_cast<int>(m_regionEnd.size()))
            m_regionEnd[static_cast<std::size_t>(region.firstLine)] = region.lastLine;
    }
    // A fold lasts only while a region still starts on its line.
    const std::vector<FoldedLines::Fold> folds = m_folds.folds();
    for (auto fold = folds.rbegin(); fold != folds.rend(); ++fold) {
        if (regionEnd(fold->line) < 0) {
            m_folds.unfold(fold->line);
            showFoldedLines(*fold);
        }
    }
    updateCounts();
    bumpLines();
}

void CodeDocument::bumpLines()
{
    ++m_revision;
    emit linesChanged();
}

int CodeDocument::regionEnd(int line) const
{
    return line >= 0 && line < static_cast<int>(m_regionEnd.size())
        ? m_regionEnd[static_cast<std::size_t>(line)]
        : -1;
}

QVariantMap CodeDocument::rowInfo(int row) const
{
    const int line = m_folds.lineOfRow(row);
    return {{QStringLiteral("line"), line}, {QStringLiteral("region"), regionEnd(line)},
        {QStringLiteral("folded"), isFolded(line)}};
}

void CodeDocument::showFoldedLines(const FoldedLines::Fold& fold)
{
    const int row = m_folds.rowOfLine(fold.line);
    const QString lines = m_text.mid(m_text.lineEnd(fold.line), m_text.lineEnd(fold.line + fold.hidden));
    editShown([&](QTextCursor cursor) {
        const QTextBlock header = m_shown->findBlockByNumber(row);
        cursor.setPosition(header.position() + header.length() - 1);
        cursor.insertText(lines);
    });
}

void CodeDocument::toggleFold(int line)
{
    if (isFolded(line)) {
        const FoldedLines::Fold fold {line, m_folds.hiddenAfter(line)};
        m_folds.unfold(line);
        showFoldedLines(fold);
        updateCounts();
        bumpLines();
        return;
    }
    int last = std::min(regionEnd(line), lineCount() - 1);
    if (last <= line || m_folds.foldHiding(line) >= 0 || !m_shown)
        return;
    // A fold the region ends inside is taken in whole.
    const int inner = m_folds.foldHiding(last);
    if (inner >= 0)
        last = std::max(last, inner + m_folds.hiddenAfter(inner));
    const QTextBlock header = m_shown->findBlockByNumber(m_folds.rowOfLine(line));
    const QTextBlock lastShown = m_shown->findBlockByNumber(m_folds.rowOfLine(inner >= 0 ? inner : last));
    editShown([&](QTextCursor cursor) {
        cursor.setPosition(header.position() + header.length() - 1);
        cursor.setPosition(lastShown.position() + lastShown.length() - 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
    m_folds.fold(line, last - line);
    updateCounts();
    bumpLines();
}

bool CodeDocument::isFolded(int line) const
{
    return m_folds.hiddenAfter(line) > 0;
}

void CodeDocument::unfoldAll()
{
    if (m_folds.empty())
        return;
    while (!m_folds.empty()) {
        const FoldedLines::Fold fold = m_folds.folds().back();
        m_folds.unfold(fold.line);
        showFoldedLines(fold);
    }
    updateCounts();
    bumpLines();
}

void CodeDocument::unfoldWithin(int shownFrom, int shownTo)
{
    if (!m_shown || m_folds.empty())
        return;
    const auto [from, to] = std::minmax(shownFrom, shownTo);
    // A fold lies inside when its header's line break does: from the header row up to the row
    // before the selection's end.
    const int firstRow = m_shown->findBlock(from).blockNumber();
    const int lastRow = m_shown->findBlock(to).blockNumber();
    std::vector<FoldedLines::Fold> inside;
    for (const FoldedLines::Fold& fold : m_folds.folds()) {
        const int row = m_folds.rowOfLine(fold.line);
        if (row >= firstRow && row < lastRow)
            inside.push_back(fold);
    }
    // The last first: opening it moves no row above it.
    for (auto fold = inside.rbegin(); fold != inside.rend(); ++fold) {
        m_folds.unfold(fold->line);
        showFoldedLines(*fold);
    }
    if (!inside.empty()) {
        updateCounts();
        bumpLines();
    }
}

int CodeDocument::reveal(int position)
{
    position = std::clamp(position, 0, m_text.length());
    const int line = m_text.lineAt(position);
    bool unfolded = false;
    for (int header = m_folds.foldHiding(line); header >= 0; header = m_folds.foldHiding(line)) {
        const FoldedLines::Fold fold {header, m_folds.hiddenAfter(header)};
        m_folds.unfold(header);
        showFoldedLines(fold);
        unfolded = true;
    }
    if (unfolded) {
        updateCounts();
        bumpLines();
    }
    if (!m_shown)
        return position;
    const QTextBlock row = m_shown->findBlockByNumber(m_folds.rowOfLine(line));
    return row.position() + position - m_text.lineStart(line);
}

int CodeDocument::textPosition(int shownPosition) const
{
    if (!m_shown)
        return shownPosition;
    const QTextBlock row = m_shown->findBlock(shownPosition);
    return m_text.lineStart(m_folds.lineOfRow(row.blockNumber())) + shownPosition - row.position();
}

QString CodeDocument::normalized(const QString& text) const
{
    return normalizeLineBreaks(text);
}

QStringList CodeDocument::selectionMenuEntries(int selectionStart, int selectionEnd, bool readOnly) const
{
    QStringList entries;
    const int length = m_shown ? m_shown->characterCount() - 1 : 0;
    for (const std::string& entry :
        quenzit::selectionMenuEntries(selectionStart, selectionEnd, length, readOnly))
        entries.append(QString::fromStdString(entry));
    return entries;
}

} // namespace quenzit
