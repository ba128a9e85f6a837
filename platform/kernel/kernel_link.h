// The stand-in kernel's side of the pipe: frames messages, applies the test control and passes
// requests to the model.
#pragma once

#include "kernel_control.h"
#include "kernel_model.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <deque>
#include <map>
#include <string>

namespace quenzit::kernel {

class KernelLink : public QObject {
public:
    KernelLink(QString pipeName, KernelControlSource& control, QObject* parent = nullptr);
    ~KernelLink() override;

    // Opens the pipe; the process ends when the app goes away.
    void start();

private:
    void read();
    void handleMessage(const QByteArray& message);
    void answer(
        const std::string& method, const std::string& id, KernelReply reply, const MethodControl* control);
    void write(const std::string& message);
    void sendEvent(const KernelEvent& event);
    void flushEvents();
    void record(const QByteArray& message);
    // Notes what "setupConfig" loaded, where the control asks for it.
    void recordLoad();
    // Delay tests under the control's timetable: queued in arrival order, at most its limit
    // measured at once.
    void queueDelayTest(const std::string& id, const Json& data);
    void startDelayTests();

    struct PendingDelayTest {
        std::string id;
        std::string proxyName;
        std::string testUrl;
    };
    std::deque<PendingDelayTest> pendingDelayTests_;
    std::size_t runningDelayTests_ = 0;

    QString pipeName_;
    KernelControlSource& control_;
    KernelModel model_;
    QLocalSocket socket_;
    QByteArray inbox_;
    QTimer tick_;
    std::FILE* requestLog_ = nullptr;
    std::string requestLogPath_;
    // Requests received so far per method, which pick the control of each from its sequence.
    std::map<std::string, std::size_t> received_;
};

} // namespace quenzit::kernel
