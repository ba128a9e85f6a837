#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// Keeps Tab and Shift+Tab inside `target` while the focus is there: the focus moves to the next
// (or previous) item of the window's focus chain that lies inside the target, wrapping round at
// its ends, instead of leaving it. Focus held elsewhere (a dialog over the target) is left alone.
// The key is caught on the window before any item sees it, since a focused field moves the focus
// along the whole window's chain on its own.
class FocusFence : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FocusFence)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    using QObject::QObject;
    ~FocusFence() override;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // The item inside `target` that Tab (forward) or Shift+Tab moves to from `from`; none when the
    // target holds nothing that takes the focus.
    static QQuickItem* nextInside(QQuickItem* target, QQuickItem* from, bool forward);

signals:
    void targetChanged();
    void enabledChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);

    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_windowChange;
    bool m_enabled = true;
};

} // namespace quenzit
