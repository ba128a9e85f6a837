#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

#include "state/subscription.h"

#include <memory>

namespace quenzit {

class AppStateManager;
class QuickWindowHost;
class StartupPlatform;
class WindowHeaderState;
class WindowManager;

// The application root's window manager over the app's state container and `window`; mounted
// once both are there, unmounted when destroyed.
class WindowManagerElement : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit WindowManagerElement(QObject* parent = nullptr);
    ~WindowManagerElement() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);

    void classBegin() override { }
    void componentComplete() override;

signals:
    void windowChanged();

private:
    void mount();

    QPointer<QQuickWindow> window_;
    QPointer<QuickWindowHost> host_;
    bool complete_ = false;
    std::unique_ptr<WindowManager> manager_;
};

// The title bar's flags and operations over `window`: both flags are read when the window is set.
class WindowHeaderController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool maximized READ maximized NOTIFY flagsChanged)
    Q_PROPERTY(bool pinned READ pinned NOTIFY flagsChanged)

public:
    explicit WindowHeaderController(QObject* parent = nullptr);
    ~WindowHeaderController() override;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool maximized() const;
    bool pinned() const;

    Q_INVOKABLE void updatePin();
    Q_INVOKABLE void updateMaximized();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void startMove();
    // SystemAction.handleBackOrExit, as the window's own close request.
    Q_INVOKABLE void close();

signals:
    void windowChanged();
    void flagsChanged();

private:
    bool usable() const;

    QPointer<QQuickWindow> window_;
    std::unique_ptr<WindowHeaderState> state_;
};

// The application root's lifecycle manager: the application state of the toolkit becomes the
// lifecycle state (active: resumed; inactive; hidden; suspended: paused). `resumed` tells the
// kernel-event listener whether the app is in the foreground.
class AppStateManagerElement : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool resumed READ resumed NOTIFY resumedChanged)

public:
    explicit AppStateManagerElement(QObject* parent = nullptr);
    ~AppStateManagerElement() override;

    bool resumed() const;

    void classBegin() override { }
    void componentComplete() override;

    // A pointer over the content.
    Q_INVOKABLE void pointerHover();
    // The platform switched between light and dark.
    Q_INVOKABLE void platformBrightnessChanged();
    // The toolkit's application state, as Qt::ApplicationState.
    Q_INVOKABLE void applicationStateChanged(int state);

signals:
    void resumedChanged();

private:
    std::unique_ptr<StartupPlatform> platform_;
    std::unique_ptr<AppStateManager> manager_;
    std::unique_ptr<QObject> brightnessFilter_;
};

// The theme manager's share of the view side: the effective text scale for everything below it
// (renewed with the theme settings), the per-build measure and theme objects, and the view size
// on every layout.
class ThemeManagerState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(qreal textScaleFactor READ textScaleFactor NOTIFY textScaleFactorChanged)

public:
    explicit ThemeManagerState(QObject* parent = nullptr);
    ~ThemeManagerState() override;

    qreal textScaleFactor() const { return textScaleFactor_; }

    void classBegin() override { }
    void componentComplete() override;

    // ThemeAction.updateViewSize with the largest available size.
    Q_INVOKABLE void updateViewSize(qreal width, qreal height);
    // The content's top inset: above 30 % of the view height it becomes 20.
    Q_INVOKABLE qreal contentTopInset(qreal top, qreal viewHeight) const;

signals:
    void textScaleFactorChanged();

private:
    void build();

    qreal textScaleFactor_ = 1;
    Subscription subscription_;
    Subscription brightness_;
    Subscription lightScheme_;
    Subscription darkScheme_;
    Subscription pureBlack_;
};

} // namespace quenzit
