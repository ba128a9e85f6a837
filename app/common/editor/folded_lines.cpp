/*
 * Maps text lines to visible rows around folds, and keeps an editable text with its line index and
 * undo history. FoldedLines relies on folds being sorted and disjoint for its searches and sums.
 * In LineText, apply changes text and index together; replace also records history, while undo and
 * redo replay recorded changes through apply. The two classes are not linked here, so whoever
 * edits the text must report the line changes to FoldedLines::edited.
 */
#include "common/editor/folded_lines.h"

#include <algorithm>

namespace quenzit {

int FoldedLines::hiddenAfter(int line) const
{
    const auto at = std::lower_bound(
        m_folds.begin(), m_folds.end(), line, [](const Fold& fold, int value) { return fold.line < value; });
    return at != m_folds.end() && at->line == line ? at->hidden : 0;
}

int FoldedLines::foldHiding(int line) const
{
    // The last fold starting before the line is the only one that can hide it.
    const auto after = std::lower_bound(
        m_folds.begin(), m_folds.end(), line, [](const Fold& fold, int value) { return fold.line < value; });
    if (after == m_folds.begin())
        return -1;
    const Fold& before = *std::prev(after);
    return line <= before.line + before.hidden ? before.line : -1;
}

void FoldedLines::fold(int line, int hidden)
{
    // A hidden line cannot become a header, which keeps folds from nesting.
    if (hidden <= 0 || foldHiding(line) >= 0)
        return;
    // Folds taken in must go, or the row sums would subtract their lines twice. The range includes
    // `line` itself, so folding it again replaces the old size.
    std::erase_if(m_folds,
        [line, hidden](const Fold& fold) { return fold.line >= line && fold.line <= line + hidden; });
    const auto at = std::lower_bound(
        m_folds.begin(), m_folds.end(), line, [](const Fold& fold, int value) { return fold.line < value; });
    m_folds.insert(at, {line, hidden});
}

bool FoldedLines::unfold(int line)
{
    return std::erase_if(m_folds, [line](const Fold& fold) { return fold.line == line; }) > 0;
}

int FoldedLines::rowOfLine(int line) const
{
    if (foldHiding(line) >= 0)
        return -1;
    int row = line;
    for (const Fold& fold : m_folds) {
        if (fold.line >= line)
            break;
        row -= fold.hidden;
    }
    return row;
}

int FoldedLines::lineOfRow(int row) const
{
    int line = row;
    for (const Fold& fold : m_folds) {
        if (fold.line >= line)
            break;
        line += fold.hidden;
    }
    return line;
}

int FoldedLines::rowCount(int lineCount) const
{
    int rows = lineCount;
    for (const Fold& fold : m_folds)
        rows -= fold.hidden;
    return rows;
}

std::vector<FoldedLines::Fold> FoldedLines::edited(int first, int last, int delta)
{
    std::vector<Fold> dropped;
    std::vector<Fold> kept;
    kept.reserve(m_folds.size());
    for (Fold fold : m_folds) {
        // The header at `last` keeps its line break and so survives. For first 4, last 6, delta
        // -2, folds at 4 and 5 drop and one at 6 moves to 4.
        if (fold.line >= first && fold.line < last) {
            dropped.push_back(fold);
            continue;
        }
        if (fold.line >= last)
            fold.line += delta;
        kept.push_back(fold);
    }
    m_folds = std::move(kept);
    return dropped;
}

} // namespace quenzit

namespace quenzit {

int LineText::lineStart(int line) const
{
    // The index holds at least the start 0, so the clamp has a valid range even for an empty text.
    line = std::clamp(line, 0, lineCount() - 1);
    return m_starts[static_cast<std::size_t>(line)];
}

int LineText::lineEnd(int line) const
{
    line = std::clamp(line, 0, lineCount() - 1);
    return line + 1 < lineCount() ? m_starts[static_cast<std::size_t>(line) + 1] - 1 : length();
}

int LineText::lineAt(int position) const
{
    // Finds the first start beyond the position; the line before it holds the position. A line
    // break belongs to the line it ends.
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), position);
    return std::max(0, static_cast<int>(after - m_starts.begin()) - 1);
}

QString LineText::mid(int from, int to) const
{
    from = std::clamp(from, 0, length());
    // Clamping against `from` makes a reversed range empty.
    to = std::clamp(to, from, length());
    return m_text.mid(from, to - from);
}

int LineText::longestLine() const
{
    int longest = 0;
    for (int line = 0; line < lineCount(); ++line)
        longest = std::max(longest, lineEnd(line) - lineStart(line));
    return longest;
}

void LineText::setText(const QString& text)
{
    m_text.clear();
    // The index must describe an empty text before apply builds on it.
    m_starts.assign(1, 0);
    apply(0, 0, text);
    clearHistory();
}

void LineText::apply(int from, int to, const QString& inserted)
{
    // Both lines are looked up in the old index, before any start is removed or shifted.
    const int firstLine = lineAt(from);
    const int lastLine = lineAt(to);
    const int delta = static_cast<int>(inserted.size()) - (to - from);
    m_text.replace(from, to - from, inserted);
    std::vector<int> added;
    for (qsizetype at = inserted.indexOf(u'\n'); at >= 0; at = inserted.indexOf(u'\n', at + 1))
        added.push_back(from + static_cast<int>(at) + 1);
    const auto first = m_starts.begin() + firstLine + 1;
    // Drops the starts whose line breaks were replaced, then shifts the later ones. In
    // "ab\ncd\nef", replacing [1, 4) with "x\n" drops 3, moves 6 to 5 and adds a new 3.
    const auto kept = m_starts.erase(first, m_starts.begin() + lastLine + 1);
    for (auto start = kept; start != m_starts.end(); ++start)
        *start += delta;
    m_starts.insert(m_starts.begin() + firstLine + 1, added.begin(), added.end());
}

void LineText::replace(int from, int to, const QString& inserted)
{
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    if (from == to && inserted.isEmpty())
        return;
    // The removed text has to be read before apply overwrites it.
    Change change {from, mid(from, to), inserted};
    apply(from, to, inserted);
    // A new edit discards the undone steps, so the last entry is now the latest applied step.
    m_steps.resize(m_done);
    // Typing: a character after the previous one, or a removal right before or at it.
    const bool typing = m_grouping == 0 && !inserted.contains(u'\n') && !change.removed.contains(u'\n')
        && (change.removed.isEmpty() || inserted.isEmpty());
    // The first edit of a group opens its step below; the following ones join it here.
    if (m_grouping > 0 && m_stepOpen) {
        m_steps.back().changes.push_back(std::move(change));
        return;
    }
    if (typing && !m_steps.empty() && m_steps.back().typing) {
        Change& last = m_steps.back().changes.back();
        // "a" typed at 5 and then "b" at 6 become one insertion of "ab" at 5.
        if (change.removed.isEmpty() && last.removed.isEmpty()
            && change.position == last.position + last.inserted.size()) {
            last.inserted += change.inserted;
            return;
        }
        // Backspacing: the removal ends where the previous one began, so its text goes in front
        // and the position moves back.
        if (change.inserted.isEmpty() && last.inserted.isEmpty()
            && change.position + change.removed.size() == last.position) {
            last.position = change.position;
            last.removed.prepend(change.removed);
            return;
        }
        // Forward deletion stays at one position, so the removed text is appended.
        if (change.inserted.isEmpty() && last.inserted.isEmpty() && change.position == last.position) {
            last.removed += change.removed;
            return;
        }
    }
    m_steps.push_back({{std::move(change)}, typing});
    m_done = m_steps.size();
    m_stepOpen = m_grouping > 0;
}

void LineText::beginStep()
{
    // Calls may nest; only the outermost starts a group. The step itself waits for an edit, so an
    // empty group leaves nothing to undo.
    if (m_grouping++ == 0)
        m_stepOpen = false;
}

void LineText::endStep()
{
    if (m_grouping > 0 && --m_grouping == 0)
        m_stepOpen = false;
}

void LineText::clearHistory()
{
    m_steps.clear();
    m_done = 0;
}

std::vector<LineText::Change> LineText::undo()
{
    std::vector<Change> made;
    if (!canUndo())
        return made;
    const Step& step = m_steps[--m_done];
    // Later positions refer to the text left by earlier changes, so undoing runs backwards. The
    // reported changes have removed and inserted swapped, and the step stays stored for redo.
    for (auto change = step.changes.rbegin(); change != step.changes.rend(); ++change) {
        apply(
            change->position, change->position + static_cast<int>(change->inserted.size()), change->removed);
        made.push_back({change->position, change->inserted, change->removed});
    }
    return made;
}

std::vector<LineText::Change> LineText::redo()
{
    std::vector<Change> made;
    if (!canRedo())
        return made;
    const Step& step = m_steps[m_done++];
    for (const Change& change : step.changes) {
        apply(change.position, change.position + static_cast<int>(change.removed.size()), change.inserted);
        made.push_back(change);
    }
    return made;
}

} // namespace quenzit
