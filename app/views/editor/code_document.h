#pragma once

#include "common/editor/fold_regions.h"

#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class QTextDocument;
class QTimer;

namespace quenzit {

// The editor's text operations on the document of its TextEdit: the text read with "\n" line
// breaks, whole replacements as one undoable edit, the undo state, and folding.
//
// Folding marks the blocks of a region hidden (layouts that honour block visibility skip them);
// the text itself is not touched, so reading, saving and undo see every line.
class CodeDocument : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickTextDocument* document READ quickDocument WRITE setQuickDocument NOTIFY documentChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY lineCountChanged)
    // Characters of the longest line. The view sizes the text by it: asking the text item for its
    // natural width makes it lay out the whole document twice on every key.
    Q_PROPERTY(int longestLine READ longestLine NOTIFY longestLineChanged)
    // Changes whenever fold regions or folds change; the gutter rereads lineInfo then.
    Q_PROPERTY(int revision READ revision NOTIFY linesChanged)
    // How long after an edit the fold regions are found again (0: at once). Typing in a large
    // text must not pay for a scan of the whole text on every key.
    Q_PROPERTY(int regionDelay READ regionDelay WRITE setRegionDelay NOTIFY regionDelayChanged)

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
    int longestLine() const { return m_longestLine; }
    int revision() const { return m_revision; }
    // {region: last line of the region starting here or -1, folded, visible}.
    Q_INVOKABLE QVariantMap lineInfo(int line) const;

    Q_INVOKABLE QString text() const;
    // The whole text becomes `text` in one step that undo takes back at once.
    Q_INVOKABLE void replaceAll(const QString& text);
    // Undo and redo then have nothing to do.
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Folds or unfolds the region that starts at `line`; nothing for a line that starts none.
    Q_INVOKABLE void toggleFold(int line);
    Q_INVOKABLE bool isFolded(int line) const;
    // The text as the editor holds it: line breaks made "\n".
    Q_INVOKABLE QString normalized(const QString& text) const;
    // The save rule: `content` is the opened text, null or undefined while it was loading.
    Q_INVOKABLE bool canSave(
        const QString& text, const QString& title, const QVariant& content, const QString& openedTitle) const;
    // Selection bounds of the document text, for the selection menu.
    Q_INVOKABLE QStringList selectionMenuEntries(int selectionStart, int selectionEnd, bool readOnly) const;

signals:
    void documentChanged();
    void languageChanged();
    void undoStateChanged();
    void textChanged();
    // Only when the number of lines changes: the gutter's model must not reset on every key.
    void lineCountChanged();
    void linesChanged();
    void regionDelayChanged();
    void longestLineChanged();

private:
    void attach(QTextDocument* document);
    void refreshRegions();
    void applyVisibility();
    Language languageValue() const;
    void updateLineCount();
    void setLongestLine(int length);
    // The longest line among every block (after edits that may have shortened it).
    void measureLongestLine();

    QPointer<QQuickTextDocument> m_quickDocument;
    QPointer<QTextDocument> m_document;
    QString m_language = QStringLiteral("yaml");
    std::vector<FoldRegion> m_regions;
    std::vector<int> m_folded; // first lines of folded regions
    std::vector<int> m_regionEnd; // per line: the last line of the region starting there, or -1
    int m_revision = 0;
    int m_lineCount = 0;
    int m_longestLine = 0;
    QTimer* m_regionTimer = nullptr;
    int m_regionDelay = 150;
    QMetaObject::Connection m_contents;
    QMetaObject::Connection m_undo;
    QMetaObject::Connection m_redo;
};

} // namespace quenzit
