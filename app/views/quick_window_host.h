#pragma once

#include "common/system/window_host.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>

namespace quenzit {

// The toolkit's main window behind the window services. While closing is refused, a user's
// close request leaves the window open and is announced through closeRequested, for the window
// manager to decide; close() itself always closes.
class QuickWindowHost final : public QObject, public WindowHost {
    Q_OBJECT

public:
    explicit QuickWindowHost(QQuickWindow* window, QObject* parent = nullptr);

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

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickWindow> window_;
    bool preventClose_ = false;
    bool closing_ = false;
};

} // namespace quenzit
