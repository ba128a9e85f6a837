/*
 * Keeps the list of matches for one search text in a document, and which of them is current.
 * Setting the document, the text or an option stores the value and searches again, and search() is
 * the one place that rebuilds the list. While the controller is inactive the list is empty, so the
 * position getters answer -1.
 */
#include "views/editor/find_controller.h"

#include "views/editor/code_document.h"

namespace quenzit {

FindController::FindController(QObject* parent)
    : QObject(parent)
{ }

void FindController::setDocument(CodeDocument* document)
{
    if (m_document == document)
        return;
    // Without this, edits to the old document would go on starting searches in the new one.
    disconnect(m_textConnection);
    m_document = document;
    if (document)
        m_textConnection = connect(document, &CodeDocument::textChanged, this, [this] {
            // Edits while the panel is closed need no search, since open() searches afresh.
            if (m_active)
                search();
        });
    search();
    emit documentChanged();
}

void FindController::setSearchText(const QString& text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    searchMoving();
}

void FindController::setCaseSensitive(bool on)
{
    if (m_options.caseSensitive == on)
        return;
    m_options.caseSensitive = on;
    searchMoving();
}

void FindController::setRegex(bool on)
{
    if (m_options.regex == on)
        return;
    m_options.regex = on;
    searchMoving();
}

void FindController::setNoneText(const QString& text)
{
    if (m_noneText == text)
        return;
    m_noneText = text;
    emit resultChanged();
}

int FindController::currentStart() const
{
    // The check comes first because an index of -1 cast to size_t would point far outside the
    // list.
    return hasResult() ? m_matches[static_cast<std::size_t>(m_current)].start : -1;
}

int FindController::currentEnd() const
{
    if (!hasResult())
        return -1;
    const TextMatch& match = m_matches[static_cast<std::size_t>(m_current)];
    // The end is exclusive: a match at 5 of length 3 ends at 8.
    return match.start + match.length;
}

QString FindController::resultText() const
{
    return findResultText(m_current, matchCount(), m_noneText);
}

void FindController::open()
{
    if (m_active)
        return;
    m_active = true;
    searchMoving();
    emit activeChanged();
}

void FindController::close()
{
    if (!m_active)
        return;
    m_active = false;
    // With m_active already false this empties the list. It is search() and not searchMoving(), as
    // closing chooses no match.
    search();
    emit activeChanged();
}

void FindController::next()
{
    m_current = nextMatchIndex(m_current, matchCount());
    emit resultChanged();
    emit currentMoved();
}

void FindController::previous()
{
    m_current = previousMatchIndex(m_current, matchCount());
    emit resultChanged();
    emit currentMoved();
}

void FindController::searchMoving()
{
    search();
    if (hasResult())
        emit currentMoved();
}

void FindController::search()
{
    // Read before the list is replaced, because currentStart() looks m_current up in the old one.
    const int previousStart = currentStart();
    m_matches = m_active && m_document ? findMatches(m_document->text(), m_searchText, m_options)
                                       : std::vector<TextMatch> {};
    // Stay on the match that was current where it still exists, else take the first one after it.
    m_current = m_matches.empty() ? -1 : 0;
    // With the old match at 10 and new ones at 4, 12 and 20, index 1 becomes current. When no
    // match starts at 10 or later, the first one stays current.
    for (std::size_t index = 0; previousStart >= 0 && index < m_matches.size(); ++index) {
        if (m_matches[index].start >= previousStart) {
            m_current = static_cast<int>(index);
            break;
        }
    }
    emit resultChanged();
}

} // namespace quenzit
