#pragma once

#include "common/view/back_block_count.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace quenzit {

// The view side of the back block: every SystemBackBlock on screen calls mount() when it is
// created and unmount() when it goes away. The count changes at once; the application state is
// told once the current frame is done (BackBlockCount), through the sink start-up installs over
// the BackBlock notifier. Until then `blocked` alone carries the state, which tests read.
class BackBlockHost : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(BackBlocks)
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool blocked READ blocked NOTIFY blockedChanged)

public:
    static BackBlockHost* instance();
    static BackBlockHost* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // Installs what the published state is handed to (BackBlock.backBlock and unBackBlock).
    void setSink(BackBlockCount::Sink sink) { count_.setSink(std::move(sink)); }

    int count() const { return count_.count(); }
    bool blocked() const { return count_.published(); }

    Q_INVOKABLE void mount();
    Q_INVOKABLE void unmount();

signals:
    void countChanged();
    void blockedChanged();

private:
    BackBlockHost() = default;
    void schedulePublish();

    BackBlockCount count_;
    bool publishPending_ = false;
};

} // namespace quenzit
