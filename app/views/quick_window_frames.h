#pragma once

#include "common/view/render.h"

#include <QObject>
#include <QPointer>

class QQuickWindow;

namespace quenzit {

// Frame control of a Qt Quick window for Render: while stopped, the window's update requests are
// swallowed, so no frame is prepared or drawn; restarting asks for a fresh frame at once.
// Both render loops prepare their frames on update requests. The object filters events of the
// window it is given and must live on the GUI thread.
class QuickWindowFrames final : public QObject, public FrameControl {
public:
    explicit QuickWindowFrames(QQuickWindow* window, QObject* parent = nullptr);

    void stopFrames() override;
    void restartFrames() override;
    bool isStopped() const { return stopped_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickWindow> window_;
    bool stopped_ = false;
};

} // namespace quenzit
