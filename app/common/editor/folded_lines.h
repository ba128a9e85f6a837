#pragma once

#include <QString>

#include <vector>

namespace quenzit {

// Which lines of a text a folded view leaves out, and where the rest sit on screen. A fold keeps
// its header line and hides the `hidden` lines after it; rows are the lines the view shows, in
// order. Folds never overlap: folding around folded lines takes them in.
class FoldedLines {
public:
    struct Fold {
        int line = 0;
        int hidden = 0;

        bool operator==(const Fold&) const = default;
    };

    const std::vector<Fold>& folds() const { return m_folds; }
    bool empty() const { return m_folds.empty(); }
    // Lines hidden after `line`: 0 unless a fold starts there.
    int hiddenAfter(int line) const;
    // The header of the fold hiding `line`, or -1 when the line shows.
    int foldHiding(int line) const;

    // Hides lines line+1 .. line+hidden; folds inside that range end (their lines stay hidden).
    void fold(int line, int hidden);
    // Ends the fold at `line`; false when none starts there.
    bool unfold(int line);
    void clear() { m_folds.clear(); }

    // The row showing `line`, or -1 when it is hidden.
    int rowOfLine(int line) const;
    // The line a row shows (rows past the end count on, one line each).
    int lineOfRow(int row) const;
    // Rows shown of a text of `lineCount` lines.
    int rowCount(int lineCount) const;

    // Bookkeeping after an edit that spanned lines first..last of the text as it was (the edit
    // removed the line breaks ending first..last-1) and changed the line count by `delta`: folds
    // whose header's line break went are dropped and returned; those at or after `last` move by
    // `delta`.
    std::vector<Fold> edited(int first, int last, int delta);

private:
    std::vector<Fold> m_folds; // ordered by line
};

} // namespace quenzit

namespace quenzit {

// The editor's whole text with where each line starts, and its history. Edits and undo cost the
// changed characters plus a shift of the line index, never a rebuild of per-line structures.
class LineText {
public:
    // A replacement: at `position`, `removed` gave way to `inserted`.
    struct Change {
        int position = 0;
        QString removed;
        QString inserted;

        bool operator==(const Change&) const = default;
    };

    const QString& text() const { return m_text; }
    int length() const { return static_cast<int>(m_text.size()); }
    int lineCount() const { return static_cast<int>(m_starts.size()); }
    int lineStart(int line) const;
    // The position just past the line's last character (its line break, or the end).
    int lineEnd(int line) const;
    int lineAt(int position) const;
    QString mid(int from, int to) const;
    int longestLine() const;

    // A new text with no history.
    void setText(const QString& text);
    // Replaces the characters [from, to). Runs of typing join one step, as do the edits between
    // beginStep and endStep.
    void replace(int from, int to, const QString& inserted);
    void beginStep();
    void endStep();

    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_steps.size(); }
    void clearHistory();
    // Each answers the changes it made, in order, for a view to follow.
    std::vector<Change> undo();
    std::vector<Change> redo();

private:
    struct Step {
        std::vector<Change> changes;
        bool typing = false;
    };
    void apply(int from, int to, const QString& inserted);

    QString m_text;
    std::vector<int> m_starts {0};
    std::vector<Step> m_steps;
    std::size_t m_done = 0;
    int m_grouping = 0;
    bool m_stepOpen = false;
};

} // namespace quenzit
