#pragma once

#include "state/provider_container.h"

#include <QObject>

namespace quenzit {

// A state container of a test's or the gallery's own, handed to the screens as an object. The
// app library carries its own copy of the core, so controllers that work on this container must
// come from the copy that made it: the screens ask the handle for them (they make their own over
// the app's container when no handle is given).
class ContainerHandle : public QObject {
    Q_OBJECT

public:
    // New controllers over this container, already attached.
    Q_INVOKABLE QObject* ruleList();
    Q_INVOKABLE QObject* overridePage();
    Q_INVOKABLE QObject* scripts();
    // Not attached yet: the sheet sets its profile and starting rule first.
    Q_INVOKABLE QObject* customRuleEditor();

    explicit ContainerHandle(ProviderContainer& container, QObject* parent = nullptr)
        : QObject(parent)
        , m_container(container)
    { }

    ProviderContainer& container() const { return m_container; }

private:
    ProviderContainer& m_container;
};

// The container of the handle, else the app's; none before start-up made it.
ProviderContainer* containerOf(const QObject* handle);

} // namespace quenzit
