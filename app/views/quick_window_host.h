#pragma once

#include "common/system/window_host.h"
#include "common/system/window_service.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>

namespace quenzit {

// The toolkit's main window behind the window services. While closing is refused, a user's
// close request leaves the window open and is announced through closeRequested, for the window
// manager to decide; close() itself always closes. The window's state, focus and geometry changes
// reach the window service's listeners; a move or a resize ends once the window has kept its
// geometry for kSettleDelay.
class QuickWindowHost final : public QObject, public WindowHost, public WindowService {
    Q_OBJECT

public:
    static constexpr int kSettleDelayMs = 250;

    explicit QuickWindowHost(QQuickWindow* window, QObject* parent = nullptr);
    // The window's one host, made (as the window's child) at the first ask.
    static QuickWindowHost* of(QQuickWindow* window);

    void resize(double width, double height) override;
    void setMinimumSize(double width, double height) override;
    void setFrameless(bool frameless) override;
    void setMaximizable(bool maximizable) override;
    void move(double left, double top) override;
    void setPreventClose(bool prevent) override;
    std::vector<DisplayRect> displays() const override;
    std::optional<ScreenPoint> pointer() const override;
    void show() override;
    void focus() override;
    void hide() override;
    void close() override;
    bool isVisible() const override;

    void addListener(WindowEventListener* listener) override;
    void removeListener(WindowEventListener* listener) override;
    ScreenPoint position() const override;
    WindowGeometrySize size() const override;
    bool isMaximized() const override;
    void maximize() override;
    void unmaximize() override;
    void minimize() override;
    bool isAlwaysOnTop() const override;
    void setAlwaysOnTop(bool onTop) override;
    void startDragging() override;

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell(WindowEvent event);
    void stateChanged(Qt::WindowStates before, Qt::WindowStates after);

    QPointer<QQuickWindow> window_;
    std::vector<WindowEventListener*> listeners_;
    QTimer resizeSettle_;
    QTimer moveSettle_;
    Qt::WindowStates states_;
    bool preventClose_ = false;
    bool closing_ = false;
};

} // namespace quenzit
