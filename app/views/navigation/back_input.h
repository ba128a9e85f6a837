#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace quenzit {

// The ways a user asks to go back that no control of a page handles: Escape and Alt+Left that no
// item took (a dialog, popup, sheet or search field that is open takes its Escape first), the
// Back key, and the mouse's back button anywhere over the window. Each is reported once as
// backRequested(); what back does is the owner's.
class BackInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit BackInput(QObject* parent = nullptr);
    ~BackInput() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Whether a key press or mouse press asks to go back.
    static bool isBackKey(int key, Qt::KeyboardModifiers modifiers);
    static bool isBackButton(Qt::MouseButton button);

signals:
    void windowChanged();
    void enabledChanged();
    void backRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void detach();

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> root_;
    bool enabled_ = true;
};

} // namespace quenzit
