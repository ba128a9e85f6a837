/*
 * Catches Tab presses with an event filter on the window that holds the target. A new target and a
 * target that changes windows both lead to watchWindow(), which moves the filter along. When the
 * focus is inside the visible target, eventFilter() asks nextInside() where to go and consumes the
 * key.
 */
#include "focus_fence.h"

#include <QKeyEvent>

namespace quenzit {

namespace {

bool fenceHolds(const QQuickItem* target, const QQuickItem* item)
{
    // The target itself counts as inside; a null item does not.
    return item && (item == target || target->isAncestorOf(item));
}

} // namespace

FocusFence::~FocusFence()
{
    if (m_window) {
        m_window->removeEventFilter(this);
    }
}

void FocusFence::setTarget(QQuickItem* target)
{
    if (target == m_target) {
        return;
    }
    if (m_target) {
        // Otherwise the old target changing windows would pull the filter away from the new one.
        disconnect(m_windowChange);
    }
    m_target = target;
    if (m_target) {
        m_windowChange = connect(m_target, &QQuickItem::windowChanged, this, &FocusFence::watchWindow);
    }
    // The signal reports later changes alone, so the current window is taken here; null removes
    // the filter.
    watchWindow(m_target ? m_target->window() : nullptr);
    emit targetChanged();
}

void FocusFence::setEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    emit enabledChanged();
}

void FocusFence::watchWindow(QQuickWindow* window)
{
    if (window == m_window) {
        return;
    }
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

QQuickItem* FocusFence::nextInside(QQuickItem* target, QQuickItem* from, bool forward)
{
    if (!target || !from) {
        return nullptr;
    }
    // The chain is finite and comes round; the bound only guards against a chain that never
    // returns to where it started.
    QQuickItem* item = from;
    // With A and B inside and X outside, in the order A, B, X, Tab from B steps over X and returns
    // A.
    for (int step = 0; step < 10000; ++step) {
        item = item->nextItemInFocusChain(forward);
        if (!item || item == from) {
            return nullptr;
        }
        if (fenceHolds(target, item) && item != target) {
            return item;
        }
    }
    return nullptr;
}

bool FocusFence::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress || !m_enabled || !m_target) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (!tab || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return QObject::eventFilter(watched, event);
    }
    QQuickItem* focused = m_window->activeFocusItem();
    if (!fenceHolds(m_target, focused) || !m_target->isVisible()) {
        return QObject::eventFilter(watched, event);
    }
    // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift; both go backward.
    const bool forward = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
    if (QQuickItem* next = nextInside(m_target, focused, forward)) {
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    // Consumed even when there is no other item to go to, or the focus would leave the target.
    return true;
}

} // namespace quenzit
