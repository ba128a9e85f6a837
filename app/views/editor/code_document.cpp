/*
 * Keeps an editor's full text in m_text and shows a part of it in a QTextDocument: a window of
 * rows in which folded lines are left out. Typing in the shown document arrives through
 * shownChanged, which maps it back to the full text; changes made by code go to m_text first, and
 * cutWindow or editShown then rewrite what is shown. While the class writes to the shown document
 * itself, m_syncing keeps shownChanged from taking that for typing. Lines count in the full text,
 * rows count without folded lines, and blocks count from the window's first row. Changes to the
 * text end in refreshed fold regions, counts, edited flag and undo state.
 */
#include "views/editor/code_document.h"

#include "common/editor/editor_rules.h"
#include "views/editor/code_highlighter.h"

#include <QFutureWatcher>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace quenzit {

namespace {

// Clamps a document's change report to what really changed: reports may count the document's
// closing paragraph mark, so the removed length is taken from how the length moved.
struct CodeEditSpan {
    int from = 0;
    int removed = 0;
    int added = 0;
};

// Both lengths are character counts that include the closing paragraph mark, hence the length - 1.
// If "abc" becomes "abcd" and the report says 5 characters were added from 0, added is cut to 4
// and removed is 4 - (5 - 4) = 3. A negative removed means the report cannot be matched with the
// lengths.
CodeEditSpan codeEditSpan(int from, int added, int length, int oldLength)
{
    CodeEditSpan span;
    span.from = std::clamp(from, 0, std::max(0, length - 1));
    span.added = std::clamp(added, 0, std::max(0, length - 1 - span.from));
    span.removed = span.added - (length - oldLength);
    return span;
}

} // namespace

// Brackets a change of the window or the folds: the view hears of it before and after, once
// however many changes nest inside.
class CodeWindowChange {
public:
    explicit CodeWindowChange(CodeDocument& document)
        : m_document(document)
    {
        m_document.beginWindowChange();
    }
    ~CodeWindowChange() { m_document.endWindowChange(); }
    // A copy would end the same change twice and throw the nesting depth off.
    CodeWindowChange(const CodeWindowChange&) = delete;
    CodeWindowChange& operator=(const CodeWindowChange&) = delete;

private:
    CodeDocument& m_document;
};

CodeDocument::CodeDocument(QObject* parent)
    : QObject(parent)
    , m_regionTimer(new QTimer(this))
{
    // Single shot, and restarted by further edits, so the region scan waits for a pause in typing.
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

void CodeDocument::beginWindowChange()
{
    // The depth goes from 0 to 1 just for the outermost change, so nested ones stay silent and the
    // view can save its place before anything moves.
    if (m_windowChangeDepth++ == 0)
        emit windowAboutToChange();
}

void CodeDocument::endWindowChange()
{
    if (--m_windowChangeDepth == 0)
        emit windowChanged();
}

void CodeDocument::setWindowRows(int rows)
{
    rows = std::max(0, rows);
    if (m_windowRows == rows)
        return;
    // Set before the cut, since clampedWindowRow and cutWindow both work with the new size. A size
    // of 0 means no window: the whole text is shown.
    m_windowRows = rows;
    if (m_shown) {
        CodeWindowChange change(*this);
        cutWindow(clampedWindowRow(windowRow()));
    }
    emit windowRowsChanged();
}

int CodeDocument::windowRow() const
{
    // The window is remembered by its text line, not its row, so folds opening or closing above it
    // do not shift its content. A negative answer from rowOfLine counts as row 0.
    return std::max(0, m_folds.rowOfLine(m_windowLine));
}

int CodeDocument::shownRows() const
{
    return m_shown ? m_shown->blockCount() : 0;
}

int CodeDocument::clampedWindowRow(int row) const
{
    // Keeps the window full at the end of the text: with 100 rows and a window of 30, row 90
    // becomes 70. Without a window the first row is 0.
    return m_windowRows > 0 ? std::clamp(row, 0, std::max(0, rowCount() - m_windowRows)) : 0;
}

int CodeDocument::centredWindowRow(int row) const
{
    // With a window of 30, row 50 puts the window's start at 35, before clamping.
    return clampedWindowRow(row - m_windowRows / 2);
}

// The highlighter sees just the window, so a JavaScript block comment opened above it would go
// unnoticed. The state is worked out from the text before the window's first line; other languages
// start at 0.
int CodeDocument::windowStartState() const
{
    if (m_language != QLatin1String("javascript") || m_windowLine <= 0)
        return 0;
    return CodeHighlighter::commentStateAfter(m_text.mid(0, m_text.lineStart(m_windowLine)));
}

// Rewrites the shown document with the rows from firstRow on and makes the line there the window's
// first. Folds and text must already be up to date, since both decide which lines the rows stand
// for. Callers bracket it with a CodeWindowChange.
void CodeDocument::cutWindow(int firstRow)
{
    if (!m_shown)
        return;
    const int rows = rowCount();
    firstRow = std::clamp(firstRow, 0, std::max(0, rows - 1));
    const int end = m_windowRows > 0 ? std::min(rows, firstRow + m_windowRows) : rows;
    m_windowLine = m_folds.lineOfRow(firstRow);
    // Lines between folds lie side by side in the text and go over as one stretch.
    QString shown;
    for (int row = firstRow; row < end;) {
        const int line = m_folds.lineOfRow(row);
        int last = line;
        while (row + (last - line) + 1 < end && m_folds.hiddenAfter(last) == 0)
            ++last;
        shown += m_text.mid(m_text.lineStart(line), m_text.lineEnd(last));
        row += last - line + 1;
        // Put between stretches but not after the last one, where it would show an extra empty
        // row.
        if (row < end)
            shown += u'\n';
    }
    editShown([&](QTextCursor cursor) {
        cursor.select(QTextCursor::Document);
        cursor.insertText(shown);
    });
}

void CodeDocument::setText(const QString& text)
{
    CodeWindowChange change(*this);
    // Folds are kept by line number and mean nothing in the new text, so they go before the cut
    // reads them.
    m_folds.clear();
    m_text.setText(normalizeLineBreaks(text));
    cutWindow(0);
    refreshRegions();
    updateCounts();
    updateEdited();
    updateUndoState();
    bumpLines();
    emit textChanged();
}

QString CodeDocument::textBetween(int from, int to) const
{
    return m_text.mid(from, to);
}

// Replaces a range of the full text, given in text positions, even where it lies outside the
// window. Returns the shown position of the end of the inserted text. A to below from is raised to
// from, which makes it a plain insertion.
int CodeDocument::replaceText(int from, int to, const QString& text)
{
    CodeWindowChange change(*this);
    from = std::clamp(from, 0, m_text.length());
    to = std::clamp(to, from, m_text.length());
    const QString inserted = normalizeLineBreaks(text);
    // Lines and line count are taken before the replacement, because the folds are adjusted by
    // what the old text had.
    const int firstLine = m_text.lineAt(from);
    const int lastLine = m_text.lineAt(to);
    const int linesBefore = lineCount();
    m_text.beginStep();
    m_text.replace(from, to, inserted);
    m_text.endStep();
    // Folds inside the replaced lines went with them.
    m_folds.edited(firstLine, lastLine, lineCount() - linesBefore);
    const int end = from + static_cast<int>(inserted.size());
    // The edit may have removed the window's first line or left it behind a fold. The window needs
    // a line that has a row, so it moves to the last line or to the fold's header.
    m_windowLine = std::clamp(m_windowLine, 0, lineCount() - 1);
    if (const int header = m_folds.foldHiding(m_windowLine); header >= 0)
        m_windowLine = header;
    int start = windowRow();
    const int endRow = m_folds.rowOfLine(m_text.lineAt(end));
    // The window stays where it is as long as the end of the insertion falls inside it, which
    // avoids a jump in the view.
    if (m_windowRows > 0 && (endRow < start || endRow >= start + m_windowRows))
        start = centredWindowRow(endRow);
    cutWindow(clampedWindowRow(start));
    textEdited(from, end);
    bumpLines();
    return shownPosition(end);
}

// Moves the window along with scrolling. It acts once the visible rows first to last come near an
// edge that has more text behind it, or when folding has left too few rows.
void CodeDocument::showRows(int first, int last)
{
    if (m_windowRows <= 0 || !m_shown)
        return;
    const int rows = rowCount();
    const int start = windowRow();
    const int count = shownRows();
    // A quarter of the rows not in view: a window of 100 with 20 visible gives 20. From start 0,
    // visible rows 75 to 94 pass the limit of 80, and the window is centred on row 84, starting at
    // 34 if enough rows follow.
    const int margin = std::max(1, (m_windowRows - (last - first + 1)) / 4);
    const bool nearTop = start > 0 && first < start + margin;
    const bool nearBottom = start + count < rows && last >= start + count - margin;
    // Folding inside the window leaves it short.
    const bool shortWindow = count < std::min(m_windowRows, rows - start);
    if (!nearTop && !nearBottom && !shortWindow)
        return;
    const int target = centredWindowRow((first + last) / 2);
    // Near an end of the text clamping can give the same start again; cutting would then change
    // nothing unless the window is short.
    if (target == start && !shortWindow)
        return;
    CodeWindowChange change(*this);
    cutWindow(target);
}

// Does for one shown position what showRows does for a range: with fewer than the given rows left
// on a side that has more text, the window is centred on that position's row.
void CodeDocument::centerIfNearEdge(int shownPosition, int rows)
{
    if (m_windowRows <= 0 || !m_shown)
        return;
    const int block = m_shown->findBlock(shownPosition).blockNumber();
    const int start = windowRow();
    const int count = shownRows();
    const bool nearTop = start > 0 && block < rows;
    const bool nearBottom = start + count < rowCount() && block >= count - rows;
    if (!nearTop && !nearBottom)
        return;
    CodeWindowChange change(*this);
    cutWindow(centredWindowRow(start + block));
}

// Maps a text position to the shown document. A position in a folded line becomes the end of its
// header, and one outside the window gives -1. Without a shown document the clamped text position
// itself comes back.
int CodeDocument::shownPosition(int position) const
{
    position = std::clamp(position, 0, m_text.length());
    int line = m_text.lineAt(position);
    int column = position - m_text.lineStart(line);
    if (const int header = m_folds.foldHiding(line); header >= 0) {
        line = header;
        column = m_text.lineEnd(header) - m_text.lineStart(header);
    }
    if (!m_shown)
        return position;
    const int row = m_folds.rowOfLine(line) - windowRow();
    if (row < 0 || row >= shownRows())
        return -1;
    return m_shown->findBlockByNumber(row).position() + column;
}

// Takes over a document and makes its content the full text, dropping folds and window place; null
// leaves an empty text. The old connection is cut first, so edits to the former document no longer
// reach this one.
void CodeDocument::attach(QTextDocument* shown)
{
    CodeWindowChange change(*this);
    disconnect(m_shownConnection);
    m_shown = shown;
    m_folds.clear();
    m_windowLine = 0;
    // Raw text separates paragraphs with U+2029, while m_text uses line feeds. Each is one
    // character, so positions stay the same.
    m_text.setText(shown ? shown->toRawText().replace(QChar::ParagraphSeparator, u'\n') : QString());
    if (shown) {
        // The document reports what an edit changed only once it has a layout.
        shown->documentLayout();
        // History belongs to the text: the shown document's own would undo folding.
        shown->setUndoRedoEnabled(false);
        // The starting length for judging later reports, so it is taken before they can arrive.
        // The cut below comes after connecting, because shownChanged has to see it to bring length
        // and block count up to date.
        m_shownLength = shown->characterCount();
        m_shownConnection = connect(shown, &QTextDocument::contentsChange, this, &CodeDocument::shownChanged);
        m_shownBlocks = shown->blockCount();
        if (m_windowRows > 0)
            cutWindow(0);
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
    // The former value is put back instead of false, so a nested call does not end the outer one's
    // protection.
    const bool syncing = m_syncing;
    m_syncing = true;
    edit(QTextCursor(m_shown));
    m_syncing = syncing;
}

void CodeDocument::shownChanged(int from, int /*removed*/, int added)
{
    const CodeEditSpan span = codeEditSpan(from, added, m_shown->characterCount(), m_shownLength);
    // Length and block count are brought up to date before the early return: the class's own
    // writes are skipped as edits, but the next report is measured against them.
    m_shownLength = m_shown->characterCount();
    const int blocksBefore = std::exchange(m_shownBlocks, m_shown->blockCount());
    if (m_syncing || (span.removed == 0 && span.added == 0))
        return;
    if (span.removed < 0) {
        // A report that does not add up: take the shown text whole for the lines of the window.
        const int lastLine = m_folds.lineOfRow(windowRow() + blocksBefore - 1);
        const int from = m_text.lineStart(m_windowLine);
        const int to = m_text.lineEnd(lastLine + m_folds.hiddenAfter(lastLine));
        // Goes through a copy, since unfolding changes the list.
        for (const FoldedLines::Fold& fold : std::vector<FoldedLines::Fold>(m_folds.folds())) {
            if (fold.line >= m_windowLine && fold.line <= lastLine)
                m_folds.unfold(fold.line);
        }
        const int linesBefore = m_text.lineCount();
        m_text.replace(from, to, shownBetween(0, m_shownLength - 1));
        m_folds.edited(lastLine + 1, lastLine + 1, m_text.lineCount() - linesBefore);
        textEdited(from, m_text.length());
        bumpLines();
        return;
    }

    // Where the edit starts in the text, and which stretches of the text the removed characters
    // were: the line break after a folded header stands for the one right after the header, and
    // the hidden lines behind it stay.
    const QTextBlock shownBlock = m_shown->findBlock(span.from);
    const int firstLine = m_folds.lineOfRow(rowOfShownBlock(shownBlock.blockNumber()));
    // The offset within the block equals the offset within the line, because a shown row holds its
    // text line unchanged.
    const int textFrom = m_text.lineStart(firstLine) + span.from - shownBlock.position();
    std::vector<std::pair<int, int>> stretches;
    int line = firstLine;
    int at = textFrom;
    int stretchStart = textFrom;
    // Walks the removed characters through the old text, which has not been touched yet. In "a:\n
    // b\nc" with " b" folded, the shown text is "a:\nc"; deleting its last two characters gives
    // the stretches 2 to 3 and 6 to 7, and the hidden " b" between them is kept.
    for (int remaining = span.removed; remaining > 0;) {
        const int end = m_text.lineEnd(line);
        if (remaining <= end - at) {
            at += remaining;
            break;
        }
        // The rest of the line and its line break, which is the added 1.
        remaining -= end - at + 1;
        const int hidden = m_folds.hiddenAfter(line);
        // The last line has no break in the text to remove, so the stretch ends with the line.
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
        // From the back, so removing a stretch does not move those still to come. The insertion
        // point textFrom lies before them and stays right.
        for (auto stretch = stretches.rbegin(); stretch != stretches.rend(); ++stretch) {
            removedLength += stretch->second - stretch->first;
            m_text.replace(stretch->first, stretch->second, {});
        }
        m_text.replace(textFrom, textFrom, inserted);
        m_text.endStep();
    }
    // The end of the edited span in the new text, including hidden lines that were kept. In the
    // example above it is 7 - 2 + 0 = 5, and 2 to 5 holds " b" with its line break.
    const int spanEnd = at - removedLength + static_cast<int>(inserted.size());

    const std::vector<FoldedLines::Fold> ended
        = m_folds.edited(firstLine, line, m_text.lineCount() - linesBefore);
    if (!ended.empty()) {
        // The ended folds' lines show again where they stayed.
        const QString shownSpan = m_text.mid(textFrom, spanEnd);
        // Replaces the characters just typed with the whole span from the full text, which holds
        // them along with the lines that are no longer hidden.
        editShown([&](QTextCursor shownCursor) {
            shownCursor.setPosition(span.from);
            shownCursor.setPosition(span.from + span.added, QTextCursor::KeepAnchor);
            shownCursor.insertText(shownSpan);
        });
        bumpLines();
    }
    textEdited(textFrom, spanEnd);
}

// The common end of an edit, with the edited range in positions of the new text. Raising the
// version makes a scan that is still running stale at once, even while the timer waits.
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
    // Compared with the state last announced, so typing that leaves both answers unchanged sends
    // no signal.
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
    // Measures the whole text, which lets the value shrink; textEdited can just raise it.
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
    // Null means there is no opened content, which is not the same as an empty one. The content is
    // kept as given, but its length is taken with normalized line breaks to be comparable with
    // m_text.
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
    // The fallback for names other than the two above.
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
    return m_shown ? m_folds.rowCount(lineCount()) : 0;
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
    // A selection gives U+2029 for its line breaks; the full text uses line feeds.
    return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

// Replaces the whole text as one undo step and keeps the window near its place, where setText
// starts again at the top.
void CodeDocument::replaceAll(const QString& text)
{
    CodeWindowChange change(*this);
    const bool hadFolds = !m_folds.empty();
    m_folds.clear();
    m_text.beginStep();
    m_text.replace(0, m_text.length(), normalizeLineBreaks(text));
    m_text.endStep();
    // With the folds cleared, lines and rows are the same numbers, so the line can serve as a row.
    cutWindow(clampedWindowRow(m_windowLine));
    textEdited(0, m_text.length());
    if (hadFolds)
        bumpLines();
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

// Takes back or repeats a step and returns the shown position where its last change ended, or -1
// if there is nothing to do.
int CodeDocument::undoOrRedo(bool undo)
{
    if (undo ? !canUndo() : !canRedo())
        return -1;
    // Every fold opens; the window then shows where the change ended.
    CodeWindowChange change(*this);
    const bool hadFolds = !m_folds.empty();
    m_folds.clear();
    int end = -1;
    for (const LineText::Change& each : undo ? m_text.undo() : m_text.redo()) {
        end = each.position + static_cast<int>(each.inserted.size());
        textEdited(each.position, end);
    }
    int start = clampedWindowRow(m_windowLine);
    // No folds are left, so the line is compared with window rows directly.
    const int endLine = m_text.lineAt(end);
    if (m_windowRows > 0 && (endLine < start || endLine >= start + m_windowRows))
        start = centredWindowRow(endLine);
    cutWindow(start);
    if (hadFolds)
        bumpLines();
    return shownPosition(end);
}

void CodeDocument::refreshRegions()
{
    // This pass covers what a waiting timer would have done, so the timer is stopped to avoid a
    // second scan.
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
        // Deleted later because the watcher is still sending the signal that runs this code. That
        // happens for stale answers too, which are dropped without being read.
        watcher->deleteLater();
        if (version == m_regionVersion)
            applyRegions(watcher->result());
    });
    // The task holds its own copies of text and language and does not touch this object, which may
    // change or go away meanwhile.
    watcher->setFuture(QtConcurrent::run(
        [text = text(), language = languageValue()] { return foldRegions(text, language); }));
}

void CodeDocument::applyRegions(const std::vector<FoldRegion>& regions)
{
    // One entry per line, -1 where no region starts. When two regions start on the same line, the
    // later one in the list wins.
    m_regionEnd.assign(static_cast<std::size_t>(lineCount()), -1);
    for (const FoldRegion& region : regions) {
        if (region.firstLine < static_cast<int>(m_regionEnd.size()))
            m_regionEnd[static_cast<std::size_t>(region.firstLine)] = region.lastLine;
    }
    // A fold lasts only while a region still starts on its line.
    const std::vector<FoldedLines::Fold> folds = m_folds.folds();
    // Created with the first fold that has to open, so a scan that leaves the folds alone does not
    // report a window change.
    std::optional<CodeWindowChange> change;
    for (auto fold = folds.rbegin(); fold != folds.rend(); ++fold) {
        if (regionEnd(fold->line) < 0) {
            if (!change)
                change.emplace(*this);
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

// Puts a fold's lines back into the shown document after the fold was removed from m_folds;
// callers do both in that order. Nothing is trimmed in return, so the window can hold more than
// m_windowRows rows afterwards.
void CodeDocument::showFoldedLines(const FoldedLines::Fold& fold)
{
    // Folds outside the window change only which row it starts at.
    const int row = m_folds.rowOfLine(fold.line) - windowRow();
    if (row < 0 || row >= shownRows())
        return;
    // Starts at the header's line end, so the text begins with the line break and can go in right
    // behind the header.
    const QString lines = m_text.mid(m_text.lineEnd(fold.line), m_text.lineEnd(fold.line + fold.hidden));
    editShown([&](QTextCursor cursor) {
        const QTextBlock header = m_shown->findBlockByNumber(row);
        // A block's length counts its separator, so this is the end of the header's visible text.
        cursor.setPosition(header.position() + header.length() - 1);
        cursor.insertText(lines);
    });
}

void CodeDocument::toggleFold(int line)
{
    CodeWindowChange change(*this);
    if (isFolded(line)) {
        // The hidden count is read before unfolding, which removes it.
        const FoldedLines::Fold fold {line, m_folds.hiddenAfter(line)};
        m_folds.unfold(line);
        showFoldedLines(fold);
        updateCounts();
        bumpLines();
        return;
    }
    // The regions may be older than the text, so the end is limited to the last line. A line
    // without a region gives -1 and leaves at the check below.
    int last = std::min(regionEnd(line), lineCount() - 1);
    if (last <= line || m_folds.foldHiding(line) >= 0 || !m_shown)
        return;
    // A fold the region ends inside is taken in whole.
    const int inner = m_folds.foldHiding(last);
    if (inner >= 0)
        last = std::max(last, inner + m_folds.hiddenAfter(inner));
    // Rows are worked out before m_folds changes, because the shown document still has the old
    // ones. A hidden last line has no row, so its fold's header stands for it.
    const int headerRow = m_folds.rowOfLine(line) - windowRow();
    const int lastRow = m_folds.rowOfLine(inner >= 0 ? inner : last) - windowRow();
    if (headerRow >= 0 && lastRow < shownRows()) {
        const QTextBlock header = m_shown->findBlockByNumber(headerRow);
        const QTextBlock lastShown = m_shown->findBlockByNumber(lastRow);
        editShown([&](QTextCursor cursor) {
            cursor.setPosition(header.position() + header.length() - 1);
            // From the end of the header to the end of the last row: the header keeps its text and
            // the line break before the next row stays.
            cursor.setPosition(lastShown.position() + lastShown.length() - 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        });
        m_folds.fold(line, last - line);
    } else {
        // A region reaching past the window: the window is cut again from where it starts.
        m_folds.fold(line, last - line);
        // The window may have started inside the lines just folded; it then starts at their
        // header, which has a row.
        if (const int header = m_folds.foldHiding(m_windowLine); header >= 0)
            m_windowLine = header;
        cutWindow(windowRow());
    }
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
    CodeWindowChange change(*this);
    while (!m_folds.empty()) {
        // Copied, since unfolding removes it from the list; the loop ends when the list is empty.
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
    CodeWindowChange change(*this);
    const int firstRow = rowOfShownBlock(m_shown->findBlock(from).blockNumber());
    const int lastRow = rowOfShownBlock(m_shown->findBlock(to).blockNumber());
    std::vector<FoldedLines::Fold> inside;
    for (const FoldedLines::Fold& fold : m_folds.folds()) {
        const int row = m_folds.rowOfLine(fold.line);
        // A selection from row 2 to row 5 opens folds with headers on rows 2 to 4. A fold on row 5
        // stays closed, as the selection ends before that row's line break.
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

// Makes a text position visible and returns its shown position: folds over it open first, then the
// window moves if its row is still outside.
int CodeDocument::reveal(int position)
{
    CodeWindowChange change(*this);
    position = std::clamp(position, 0, m_text.length());
    const int line = m_text.lineAt(position);
    bool unfolded = false;
    // Asks again after opening a fold, because the line may still be hidden by another one.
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
    const int row = m_folds.rowOfLine(line);
    if (row < windowRow() || row >= windowRow() + shownRows())
        cutWindow(centredWindowRow(row));
    // windowRow is read again here, since the cut may have moved the window.
    return m_shown->findBlockByNumber(row - windowRow()).position() + position - m_text.lineStart(line);
}

// The way back from shownPosition: the shown block gives the row, the row its line, and the offset
// within the block is carried over.
int CodeDocument::textPosition(int shownPosition) const
{
    if (!m_shown)
        return shownPosition;
    const QTextBlock row = m_shown->findBlock(shownPosition);
    return m_text.lineStart(m_folds.lineOfRow(rowOfShownBlock(row.blockNumber()))) + shownPosition
        - row.position();
}

QString CodeDocument::normalized(const QString& text) const
{
    return normalizeLineBreaks(text);
}

QStringList CodeDocument::selectionMenuEntries(int selectionStart, int selectionEnd, bool readOnly) const
{
    QStringList entries;
    // Leaves out the closing paragraph mark, which a count of characters includes, so an empty
    // document has length 0.
    const int length = m_shown ? m_shown->characterCount() - 1 : 0;
    for (const std::string& entry :
        quenzit::selectionMenuEntries(selectionStart, selectionEnd, length, readOnly))
        entries.append(QString::fromStdString(entry));
    return entries;
}

} // namespace quenzit
