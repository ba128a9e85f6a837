#pragma once

#include "common/editor/fold_regions.h"
#include "common/editor/folded_lines.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QTextDocument;
class QTimer;

namespace quenzit {

// The editor's text behind the document its TextEdit shows.
//
// The text itself (what is read, saved, searched and undone) is a string with a line index and
// its own history.
// The shown document is that text without the folded lines: a fold keeps its header line and
// takes the lines after it out of the shown document, so the text item neither lays them out nor
// draws them. Folded lines are never hidden in place: Qt 6.4's TextEdit draws hidden blocks and
// crashes laying them out again. Edits made in the shown document are carried over to the text
// through the line map; an edit that takes away a folded header's line break ends the fold and
// leaves the hidden lines in place. Undo, redo and whole replacements work on the text, with every
// fold opened first, and the shown document follows.
//
// With `windowRows` set, the shown document holds only that many rows around what the view
// shows (a window over the rows, cut again as the view scrolls): the text item then lays out,
// shapes and highlights a few screens of lines whatever the size of the text. Rows before the
// window are `windowRow`; the view places the text item that far down and sizes its scroll range
// from `rowCount`. Whenever the shown document is cut again or folds change, windowAboutToChange
// and windowChanged come around it so the view can keep its cursor and selection, which it holds
// as positions of the text.
class CodeDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    // Lines of the text, and rows the view shows of them.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
    Q_PROPERTY(int rowCount READ rowCount NOTIFY rowCountChanged)
    // Characters of the longest line. The view sizes the text by it: asking the text item for its
    // natural width makes it lay out the whole document twice on every key.
    Q_PROPERTY(int longestLine READ longestLine NOTIFY longestLineChanged)
    // Changes whenever fold regions or folds change; the gutter rereads rowInfo then.
    Q_PROPERTY(int revision READ revision NOTIFY linesChanged)
    // How long after an edit the fold regions are found again (0: at once, else off the UI
    // thread). Typing in a large text must not pay for a scan of the whole text on every key.
    Q_PROPERTY(int regionDelay READ regionDelay WRITE setRegionDelay NOTIFY regionDelayChanged)
    // The whole text, folded lines included (a copy on every read).
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // Characters of the whole text.
    Q_PROPERTY(int length READ length NOTIFY textChanged)
    // Whether the text differs from the one the editor opened with (setOpenedText).
    Q_PROPERTY(bool edited READ edited NOTIFY editedChanged)
    // Rows the shown document holds at most (0: every row).
    Q_PROPERTY(int windowRows READ windowRows WRITE setWindowRows NOTIFY windowRowsChanged)
    // The first row the shown document holds.
    Q_PROPERTY(int windowRow READ windowRow NOTIFY windowChanged)
    // The highlighter's state where the window starts (inside a block comment or not).
    Q_PROPERTY(int windowStartState READ windowStartState NOTIFY windowChanged)

public:
    explicit CodeDocument(QObject* parent = nullptr);

    QQuickTextDocument* quickDocument() const { return m_quickDocument; }
    void setQuickDocument(QQuickTextDocument* document);
    // Tests and benchmarks drive a plain document.
    void setTextDocument(QTextDocument* document);
    QString language() const { return m_language; }
    void setLanguage(const QString& language);

    int regionDelay() const { return m_regionDelay; }
    void setRegionDelay(int milliseconds);

    bool canUndo() const;
    bool canRedo() const;
    int lineCount() const;
    int rowCount() const;
    int longestLine() const { return m_longestLine; }
    int revision() const { return m_revision; }
    bool edited() const { return m_edited; }
    const FoldedLines& foldedLines() const { return m_folds; }
    int windowRows() const { return m_windowRows; }
    void setWindowRows(int rows);
    int windowRow() const;
    int windowStartState() const;

    // {line: the text's line the row shows, region: last line of the region starting there or
    // -1, folded}.
    Q_INVOKABLE QVariantMap rowInfo(int row) const;
    // The region starting at a line of the text, or -1.
    Q_INVOKABLE int regionEnd(int line) const;

    QString text() const;
    int length() const { return m_text.length(); }
    // A new text with no history and nothing folded (line breaks made "\n"); the window goes to
    // its top.
    Q_INVOKABLE void setText(const QString& text);
    // Characters [from, to) of the text.
    Q_INVOKABLE QString textBetween(int from, int to) const;
    // Replaces characters [from, to) of the text as one undoable step (for edits that reach past
    // the window); answers where the inserted text ends in the shown text, which shows it.
    Q_INVOKABLE int replaceText(int from, int to, const QString& text);
    // The view shows rows first..last: the window is cut again around them once they come near
    // its edge.
    Q_INVOKABLE void showRows(int first, int last);
    // Centres the window on a shown position that lies within `rows` rows of an edge the text goes
    // on past (so keys that move or delete across lines find the lines they need).
    Q_INVOKABLE void centerIfNearEdge(int shownPosition, int rows);
    // The whole text becomes `text` in one step that undo takes back at once.
    Q_INVOKABLE void replaceAll(const QString& text);
    // Undo and redo then have nothing to do.
    Q_INVOKABLE void clearHistory();
    // Each answers where in the shown text the change ended (-1 when there was nothing to do).
    Q_INVOKABLE int undo();
    Q_INVOKABLE int redo();
    // Folds or unfolds the region that starts at `line` of the text; nothing for a line that
    // starts none.
    Q_INVOKABLE void toggleFold(int line);
    Q_INVOKABLE bool isFolded(int line) const;
    Q_INVOKABLE void unfoldAll();
    // Opens the folds whose hidden lines lie inside a selection of the shown text, so copying
    // and cutting it take them too; the selection grows over them.
    Q_INVOKABLE void unfoldWithin(int shownFrom, int shownTo);
    // Where a position of the text shows, unfolding what hides it and moving the window to it.
    Q_INVOKABLE int reveal(int position);
    // The position of the text a position of the shown text stands for.
    Q_INVOKABLE int textPosition(int shownPosition) const;
    // Where a position of the text shows (the end of the fold's header line when it is folded),
    // or -1 when it lies outside the window.
    Q_INVOKABLE int shownPosition(int position) const;
    // The text the editor opened with; null or undefined while it was loading (then an empty
    // text counts as unchanged).
    Q_INVOKABLE void setOpenedText(const QVariant& content);
    // The text as the editor holds it: line breaks made "\n".
    Q_INVOKABLE QString normalized(const QString& text) const;
    // Selection bounds of the shown text, for the selection menu.
    Q_INVOKABLE QStringList selectionMenuEntries(int selectionStart, int selectionEnd, bool readOnly) const;

signals:
    void documentChanged();
    void languageChanged();
    void undoStateChanged();
    void textChanged();
    // Only when the number of lines changes: the gutter's model must not reset on every key.
    void lineCountChanged();
    void rowCountChanged();
    void linesChanged();
    void regionDelayChanged();
    void longestLineChanged();
    void editedChanged();
    void windowRowsChanged();
    void windowAboutToChange();
    void windowChanged();

private:
    friend class CodeWindowChange;
    void beginWindowChange();
    void endWindowChange();
    // Fills the shown document with the rows of the window starting at `firstRow`.
    void cutWindow(int firstRow);
    // The window's first row for one centred on `row`.
    int centredWindowRow(int row) const;
    int shownRows() const;
    // A window start that leaves no short window at the text's end.
    int clampedWindowRow(int row) const;
    int rowOfShownBlock(int block) const { return block + windowRow(); }
    void attach(QTextDocument* shown);
    void shownChanged(int from, int removed, int added);
    // Bookkeeping after the text changed between positions from and to (as it is now).
    void textEdited(int from, int to);
    // Runs `edit` on the shown document without carrying it over to the text.
    template <typename Edit> void editShown(Edit edit);
    int undoOrRedo(bool undo);
    void refreshRegions();
    void applyRegions(const std::vector<FoldRegion>& regions);
    Language languageValue() const;
    void updateCounts();
    void updateEdited();
    void setLongestLine(int length);
    // The longest line among every line (after edits that may have shortened it).
    void measureLongestLine();
    void bumpLines();
    void updateUndoState();
    QString shownBetween(int from, int to) const;
    // Puts a folded region's lines back into the shown document.
    void showFoldedLines(const FoldedLines::Fold& fold);

    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<QTextDocument> m_shown;
    LineText m_text;
    QString m_language = QStringLiteral("yaml");
    FoldedLines m_folds;
    std::vector<int> m_regionEnd; // per line: the last line of the region starting there, or -1
    std::optional<QString> m_openedContent;
    int m_openedLength = 0;
    bool m_edited = false;
    bool m_syncing = false;
    int m_shownLength = 1;
    bool m_couldUndo = false;
    bool m_couldRedo = false;
    int m_revision = 0;
    int m_lineCount = 0;
    int m_rowCount = 0;
    int m_longestLine = 0;
    QTimer* m_regionTimer = nullptr;
    int m_regionDelay = 150;
    int m_regionVersion = 0; // a region scan's answer counts only for the text it read
    int m_windowRows = 0;
    int m_windowLine = 0; // the text's line the window starts with; always a shown one
    int m_windowChangeDepth = 0;
    int m_shownBlocks = 1; // blocks of the shown document as the last edit left it
    QMetaObject::Connection m_shownConnection;
};

} // namespace quenzit
