#include "back_block_host.h"

#include <QQmlEngine>
#include <QTimer>

namespace quenzit {

BackBlockHost* BackBlockHost::instance()
{
    static BackBlockHost* const host = new BackBlockHost;
    return host;
}

BackBlockHost* BackBlockHost::create(QQmlEngine*, QJSEngine*)
{
    BackBlockHost* host = instance();
    QQmlEngine::setObjectOwnership(host, QQmlEngine::CppOwnership);
    return host;
}

void BackBlockHost::mount()
{
    count_.mount();
    emit countChanged();
    schedulePublish();
}

void BackBlockHost::unmount()
{
    count_.unmount();
    emit countChanged();
    schedulePublish();
}

// Components are built and torn down within one pass of the event loop; the state changes after
// it, with whatever count that pass left.
void BackBlockHost::schedulePublish()
{
    if (publishPending_)
        return;
    publishPending_ = true;
    QTimer::singleShot(0, this, [this] {
        publishPending_ = false;
        if (count_.publish())
            emit blockedChanged();
    });
}

} // namespace quenzit
