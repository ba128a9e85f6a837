// Holders for the QML tests of the screen bridge: one container and the registry over it, open to
// QML as the singleton StateFixture of module QuenzitStateFixture.
#include "state/holder_registry.h"
#include "state/state.h"

#include <QtQml/qqml.h>

namespace {

using namespace quenzit;

class Counter : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 1; }
};
const NotifierProvider<Counter> counterProvider {"counterProvider", Lifetime::keepAlive};
const Provider<int> doubledProvider {
    "doubledProvider", Lifetime::autoDispose, [](Ref& ref) { return ref.watch(counterProvider) * 2; }};

class Disposals : public AutoDisposeNotifierMixin<int> {
public:
    int build() override { return 0; }
};
const NotifierProvider<Disposals> draftDisposalsProvider {"draftDisposalsProvider", Lifetime::keepAlive};

class Draft : public AutoDisposeNotifierMixin<QString> {
public:
    QString build() override
    {
        ProviderContainer* container = &ref().container();
        ref().onDispose([container] {
            container->notifier(draftDisposalsProvider)->update([](int n) { return n + 1; });
        });
        return {};
    }
};
const NotifierProvider<Draft> draftProvider {"draftProvider", Lifetime::autoDispose};

struct Fixture {
    ProviderContainer container;
    HolderRegistry registry {container};
    Fixture()
    {
        registry.addWritable(counterProvider);
        registry.add(doubledProvider);
        registry.addWritable(draftProvider);
        registry.add(draftDisposalsProvider);
    }
};

void registerStateFixture()
{
    // Lives as long as the test process: the QML engine may still hold the registry at exit.
    static auto* fixture = new Fixture;
    qmlRegisterSingletonInstance("QuenzitStateFixture", 1, 0, "StateFixture", &fixture->registry);
}
Q_CONSTRUCTOR_FUNCTION(registerStateFixture)

} // namespace
