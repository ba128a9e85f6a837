#include "views/editor/code_document.h"

#include "common/editor/editor_rules.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>

namespace quenzit {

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

void CodeDocument::attach(QTextDocument* document)
{
    disconnect(m_contents);
    disconnect(m_undo);
    disconnect(m_redo);
    m_document = document;
    m_folded.clear();
    if (document) {
        // The document reports what an edit changed only once it has a layout.
        document->documentLayout();
        // Highlighting and folding re-lay out blocks without changing a character: only real
        // edits count.
        m_contents = connect(
            document, &QTextDocument::contentsChange, this, [this](int from, int removed, int added) {
                if (removed == 0 && added == 0)
                    return;
                // Lines that grew are seen at once; a shortened longest line with the regions.
                for (QTextBlock block = m_document->findBlock(from);
                     block.isValid() && block.position() <= from + added; block = block.next())
                    setLongestLine(std::max(m_longestLine, block.length() - 1));
                if (m_regionDelay <= 0)
                    refreshRegions();
                else
                    m_regionTimer->start(m_regionDelay);
                updateLineCount();
                emit textChanged();
            });
        m_undo = connect(document, &QTextDocument::undoAvailable, this, &CodeDocument::undoStateChanged);
        m_redo = connect(document, &QTextDocument::redoAvailable, this, &CodeDocument::undoStateChanged);
    }
    refreshRegions();
    updateLineCount();
    emit textChanged();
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
    int longest = 0;
    if (m_document)
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next())
            longest = std::max(longest, block.length() - 1);
    setLongestLine(longest);
}

void CodeDocument::updateLineCount()
{
    if (m_lineCount == lineCount())
        return;
    m_lineCount = lineCount();
    emit lineCountChanged();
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
    return m_document && m_document->isUndoAvailable();
}

bool CodeDocument::canRedo() const
{
    return m_document && m_document->isRedoAvailable();
}

int CodeDocument::lineCount() const
{
    return m_document ? m_document->blockCount() : 0;
}

QString CodeDocument::text() const
{
    // toPlainText turns paragraph breaks into "\n"; no other line break survives loading.
    return m_document ? m_document->toPlainText() : QString();
}

void CodeDocument::replaceAll(const QString& text)
{
    if (!m_document)
        return;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(normalizeLineBreaks(text));
    cursor.endEditBlock();
}

void CodeDocument::clearHistory()
{
    if (!m_document)
        return;
    m_document->clearUndoRedoStacks();
    emit undoStateChanged();
}

void CodeDocument::undo()
{
    if (m_document)
        m_document->undo();
}

void CodeDocument::redo()
{
    if (m_document)
        m_document->redo();
}

void CodeDocument::refreshRegions()
{
    measureLongestLine();
    m_regions = m_document ? foldRegions(text(), languageValue()) : std::vector<FoldRegion> {};
    // A fold survives an edit only while a region still starts on its line.
    std::erase_if(m_folded, [this](int line) {
        return std::none_of(m_regions.begin(), m_regions.end(),
            [line](const FoldRegion& region) { return region.firstLine == line; });
    });
    m_regionTimer->stop();
    m_regionEnd.assign(static_cast<std::size_t>(lineCount()), -1);
    for (const FoldRegion& region : m_regions) {
        if (region.firstLine < static_cast<int>(m_regionEnd.size()))
            m_regionEnd[static_cast<std::size_t>(region.firstLine)] = region.lastLine;
    }
    applyVisibility();
    ++m_revision;
    emit linesChanged();
}

void CodeDocument::applyVisibility()
{
    if (!m_document)
        return;
    std::vector<bool> hidden(static_cast<std::size_t>(m_document->blockCount()), false);
    for (int first : m_folded) {
        for (const FoldRegion& region : m_regions) {
            if (region.firstLine != first)
                continue;
            for (int line = region.firstLine + 1;
                 line <= region.lastLine && line < static_cast<int>(hidden.size()); ++line)
                hidden[static_cast<std::size_t>(line)] = true;
        }
    }
    bool changed = false;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        const bool visible = !hidden[static_cast<std::size_t>(block.blockNumber())];
        if (block.isVisible() != visible) {
            block.setVisible(visible);
            block.setLineCount(visible ? std::max(1, block.layout()->lineCount()) : 0);
            changed = true;
        }
    }
    if (changed)
        m_document->markContentsDirty(0, m_document->characterCount());
}

QVariantMap CodeDocument::lineInfo(int line) const
{
    const bool known = line >= 0 && line < static_cast<int>(m_regionEnd.size());
    const QTextBlock block = m_document ? m_document->findBlockByNumber(line) : QTextBlock();
    return {{QStringLiteral("region"), known ? m_regionEnd[static_cast<std::size_t>(line)] : -1},
        {QStringLiteral("folded"), isFolded(line)},
        {QStringLiteral("visible"), !block.isValid() || block.isVisible()}};
}

void CodeDocument::toggleFold(int line)
{
    const bool starts = std::any_of(m_regions.begin(), m_regions.end(),
        [line](const FoldRegion& region) { return region.firstLine == line; });
    if (!starts)
        return;
    if (isFolded(line))
        std::erase(m_folded, line);
    else
        m_folded.push_back(line);
    applyVisibility();
    ++m_revision;
    emit linesChanged();
}

bool CodeDocument::isFolded(int line) const
{
    return std::find(m_folded.begin(), m_folded.end(), line) != m_folded.end();
}

QString CodeDocument::normalized(const QString& text) const
{
    return normalizeLineBreaks(text);
}

bool CodeDocument::canSave(
    const QString& text, const QString& title, const QVariant& content, const QString& openedTitle) const
{
    const std::optional<QString> opened
        = content.isNull() || !content.isValid() ? std::nullopt : std::optional<QString>(content.toString());
    return editorCanSave(text, title, opened, openedTitle);
}

QStringList CodeDocument::selectionMenuEntries(int selectionStart, int selectionEnd, bool readOnly) const
{
    QStringList entries;
    const int length = m_document ? m_document->characterCount() - 1 : 0;
    for (const std::string& entry :
        quenzit::selectionMenuEntries(selectionStart, selectionEnd, length, readOnly))
        entries.append(QString::fromStdString(entry));
    return entries;
}

} // namespace quenzit
