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
// draws them. Edits made in the shown document are carried over to the text through the line
// map; an edit that takes away a folded header's line break ends the fold and leaves the hidden
// lines in place. Undo, redo and whole replacements work on the text, with every fold opened
// first, and the shown document follows.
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
    // Whether the text differs from the one the editor opened with (setOpenedText).
    Q_PROPERTY(bool edited READ edited NOTIFY editedChanged)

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

    // {line: the text's line the row shows, region: last line of the region starting there or
    // -1, folded}.
    Q_INVOKABLE QVariantMap rowInfo(int row) const;
    // The region starting at a line of the text, or -1.
    Q_INVOKABLE int regionEnd(int line) const;

    QString text() const;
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
    // Where a position of the text shows, unfolding what hides it.
    Q_INVOKABLE int reveal(int position);
    // The position of the text a position of the shown text stands for.
    Q_INVOKABLE int textPosition(int shownPosition) const;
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

private:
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
    QMetaObject::Connection m_shownConnection;
};

} // namespace quenzit
