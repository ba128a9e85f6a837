/*
 * Builds a self-contained environment for settings screens: a temporary home folder, in-memory
 * preferences, a scripted kernel and a provider container seeded with initial state, all reached
 * through a registry. Requests made through the controller end in SandboxKernel, which records
 * their names and answers them itself. The setters drive the state and script the geo-data reply,
 * and the getters show what was requested, logged or stored. Parts owns all of it, and both its
 * member order and the teardown order in the destructor matter.
 */
#include "settings_sandbox.h"

#include "common/files/app_path.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/time/completer.h"
#include "core/actions/action_hooks.h"
#include "core/actions/action_services.h"
#include "core/config/controller_secret.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/core_handler_interface.h"
#include "core/kernel/core_lifecycle.h"
#include "core/settings/setting_fields.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/global_state.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "providers/settings_holders.h"
#include "quick_dialog_host.h"
#include "state/holder_registry.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <deque>

namespace quenzit {

namespace {

// Answers every request at once with a neutral value, except "updateGeoData" as scripted.
class SandboxKernel final : public CoreHandlerInterface {
public:
    using Reply = Completer<std::optional<ActionResult>>;

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json, ReplyKind kind, std::optional<std::chrono::milliseconds>) override
    {
        // Recorded before any reply, so a held request is already in the list.
        requests.append(
            QString::fromUtf8(enumName(method).data(), static_cast<qsizetype>(enumName(method).size())));
        if (method == ActionMethod::updateGeoData) {
            // Copied before the wait, so scripting another reply during a hold affects only later
            // requests.
            std::optional<std::string> reply = geoReply;
            if (hold) {
                Reply waiting;
                // The coroutine waits on its own completer, while release() completes this copy.
                held.push_back(waiting);
                co_await waiting.future();
            }
            if (!reply) {
                // No result at all, unlike an empty text, which comes back as a result with empty
                // data.
                co_return std::nullopt;
            }
            co_return result(method, *reply);
        }
        switch (kind) {
        case ReplyKind::boolean:
            co_return result(method, true);
        case ReplyKind::object:
            co_return result(method, Json::object());
        default:
            co_return result(method, "");
        }
    }
    bool isConnected() const override { return true; }

    void release()
    {
        // The queue is emptied before anything completes, because a resumed coroutine may send
        // another request to be held. That one then joins the new queue instead of changing the
        // one being walked.
        auto waiting = std::exchange(held, {});
        for (Reply& reply : waiting) {
            reply.complete(std::nullopt);
        }
    }

    static ActionResult result(ActionMethod method, Json data)
    {
        ActionResult r;
        r.method = method;
        r.data = std::move(data);
        // The id is built from the name alone, for example "updateGeoData#sandbox", so repeated
        // requests of one method share it.
        r.id = std::string(enumName(method)) + "#sandbox";
        return r;
    }

    QStringList requests;
    std::optional<std::string> geoReply = std::string {};
    bool hold = false;
    std::deque<Reply> held;
};

class SandboxLifecycle final : public CoreLifecycle {
public:
    QCoro::Task<std::string> preload() override { co_return std::string {}; }
    QCoro::Task<bool> shutdown(bool) override { co_return true; }
    QCoro::Task<bool> destroy() override { co_return true; }
};

std::vector<Override> sandboxSeeds(ActionHooks hooks, CoreController* controller)
{
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    for (Override& seed : buildConfigOverrides(Config {})) {
        seeds.push_back(std::move(seed));
    }
    // The hooks are moved into a shared constant object, so they must be complete when passed in;
    // the pointers inside them still refer to the members of Parts.
    seeds.push_back(
        actionHooksProvider.overrideWithValue(std::make_shared<const ActionHooks>(std::move(hooks))));
    seeds.push_back(actionServicesProvider.overrideWithValue(ActionServices {controller}));
    return seeds;
}

} // namespace

// Members are built from top to bottom and destroyed in reverse, and later ones refer to earlier
// ones: the paths to the folder, the controller to the kernel, lifecycle and paths, the secret to
// the preferences. Keep that order when adding a member.
struct SettingsSandbox::Parts {
    QTemporaryDir dir;
    // Home and tmp lie inside the temporary folder, which QTemporaryDir removes along with their
    // contents when Parts is destroyed.
    AppPath paths {AppPath::Folders {dir.filePath(QStringLiteral("home")),
                       dir.filePath(QStringLiteral("tmp")), dir.path(), dir.path()},
        [] { return std::string("sandbox"); }};
    SandboxKernel kernel;
    SandboxLifecycle lifecycle;
    CoreController controller {kernel, lifecycle, paths};
    QStringList appLines;
    // The callback writes to appLines, which is therefore declared first.
    GlobalState global {[this](const std::string& line) { appLines.append(QString::fromStdString(line)); }};
    // Where the external controller's secret is kept.
    MemoryPreferencesStore preferences;
    ControllerSecret controllerSecret {preferences};
    std::unique_ptr<ProviderContainer> container;
    std::unique_ptr<HolderRegistry> registry;
    QPointer<QObject> hostItem;
    std::unique_ptr<QuickDialogHost> dialogs;
    Subscription list;
    Subscription suspend;

    // Hands out pointers to members. They hold because Parts stays at one heap address and the
    // destructor resets the container before these members go.
    ActionHooks hooks()
    {
        ActionHooks hooks;
        hooks.global = &global;
        hooks.paths = &paths;
        hooks.controllerSecret = &controllerSecret;
        return hooks;
    }
};

SettingsSandbox::SettingsSandbox(QObject* parent)
    : QObject(parent)
    , m_parts(std::make_unique<Parts>())
{
    Parts& parts = *m_parts;
    // The paths only name the home folder. It has to be created here, since writeHomeFile() opens
    // files without making directories.
    QDir().mkpath(parts.paths.homeDirPath());
    parts.container = std::make_unique<ProviderContainer>(sandboxSeeds(parts.hooks(), &parts.controller));
    parts.registry = std::make_unique<HolderRegistry>(*parts.container);
    registerScreenHolders(*parts.registry);
    registerSettingFields(*parts.registry);
    // The registry has no parent, so a QML engine could otherwise take ownership and delete it,
    // although the unique_ptr deletes it too.
    QQmlEngine::setObjectOwnership(parts.registry.get(), QQmlEngine::CppOwnership);
    // Counts the changes reported for the stored list, whether they come from a screen or from
    // setExcludeSsids().
    parts.list
        = parts.container->listen(excludeSSIDsProvider, [this](const auto*, const auto&) { ++m_listStores; });
    // Kept alive, so the flag can be read at any time.
    parts.suspend = parts.container->listen(suspendProvider, [](const auto*, const auto&) {});
}

SettingsSandbox::~SettingsSandbox()
{
    Parts& parts = *m_parts;
    // Comes first, so that coroutines waiting for a geo-data reply are completed while the
    // container and the global state still exist.
    parts.kernel.release();
    // The dialogs are declared after the global state and so are destroyed before it; without this
    // step it would be left pointing at a deleted host.
    parts.global.setDialogHost(nullptr);
    // The watches and bindings go before the container they follow.
    parts.list.close();
    parts.suspend.close();
    parts.registry.reset();
    parts.container.reset();
}

QObject* SettingsSandbox::registry() const
{
    return m_parts->registry.get();
}

ProviderContainer& SettingsSandbox::container() const
{
    return *m_parts->container;
}

QObject* SettingsSandbox::dialogHost() const
{
    return m_parts->hostItem.data();
}

void SettingsSandbox::setDialogHost(QObject* host)
{
    Parts& parts = *m_parts;
    if (host == parts.hostItem) {
        return;
    }
    // The global state lets go of the old host before that host is deleted, and gets the new one
    // only once it is built.
    parts.global.setDialogHost(nullptr);
    parts.dialogs.reset();
    parts.hostItem = host;
    if (host) {
        parts.dialogs = std::make_unique<QuickDialogHost>(host);
        // Owned here, not by the item it talks to.
        parts.dialogs->setParent(nullptr);
        parts.global.setDialogHost(parts.dialogs.get());
    }
    emit dialogHostChanged();
}

QString SettingsSandbox::homeDir() const
{
    return m_parts->paths.homeDirPath();
}

QStringList SettingsSandbox::excludeSsids() const
{
    QStringList out;
    for (const std::string& entry : *container().read(excludeSSIDsProvider)) {
        out.append(QString::fromStdString(entry));
    }
    return out;
}

void SettingsSandbox::setExcludeSsids(const QStringList& list)
{
    std::vector<std::string> next;
    for (const QString& entry : list) {
        next.push_back(entry.toStdString());
    }
    // Replaces the whole list through the notifier, so the container's listeners hear of it like
    // any other change.
    container().notifier(excludeSSIDsProvider)->setState(Shared(std::move(next)));
}

void SettingsSandbox::setCurrentSsid(const QVariant& ssid)
{
    container()
        .notifier(currentSSIDProvider)
        ->setState(
            ssid.isNull() || !ssid.isValid() ? std::nullopt : std::optional(ssid.toString().toStdString()));
}

bool SettingsSandbox::suspended() const
{
    return container().read(suspendProvider);
}

bool SettingsSandbox::writeHomeFile(const QString& name, const QString& content)
{
    QFile file(QDir(homeDir()).filePath(name));
    // A write reports -1 on failure, so zero bytes still count as success and an empty content
    // leaves an empty file. Older content is truncated away.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content.toUtf8()) >= 0;
}

bool SettingsSandbox::removeHomeFile(const QString& name)
{
    // False also when there was no such file.
    return QFile::remove(QDir(homeDir()).filePath(name));
}

QStringList SettingsSandbox::kernelRequests() const
{
    return m_parts->kernel.requests;
}

void SettingsSandbox::scriptGeoData(const QVariant& reply)
{
    // Null makes later geo-data requests end without a result; any other value is returned as
    // their text.
    m_parts->kernel.geoReply
        = reply.isNull() || !reply.isValid() ? std::nullopt : std::optional(reply.toString().toStdString());
}

void SettingsSandbox::holdGeoData(bool hold)
{
    // Switching the hold off does not free requests that are already waiting; they stay until
    // releaseGeoData() or the destructor.
    m_parts->kernel.hold = hold;
}

int SettingsSandbox::heldGeoData() const
{
    // Lets a caller wait until a request has really arrived before releasing it; the count drops
    // to 0 on release.
    return static_cast<int>(m_parts->kernel.held.size());
}

void SettingsSandbox::releaseGeoData()
{
    m_parts->kernel.release();
}

QStringList SettingsSandbox::appLines() const
{
    return m_parts->appLines;
}

} // namespace quenzit
