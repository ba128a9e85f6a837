// The one entry point of the application library, called by the desktop runner.
#include "accel/accel_module.h"
#include "accel/config/diagnostic_log_lines.h"
#include "accel/controller/accel_controller.h"
#include "accel/gate/gate_services.h"
#include "accel/subscription/container_subscription_shell.h"
#include "common/credentials/credential_store.h"
#include "common/credentials/memory_credential_store.h"
#include "common/credentials/windows_credential_store.h"
#include "common/diagnostics/diagnostic_log_service.h"
#include "common/diagnostics/diagnostic_settings.h"
#include "common/diagnostics/init_error_report.h"
#include "common/files/app_folders.h"
#include "common/files/app_path.h"
#include "common/http/request.h"
#include "common/log/common_print.h"
#include "common/pickers/picker.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/system/method_call.h"
#include "common/time/await_blocking.h"
#include "common/time/timer_source.h"
#include "core/action_hooks.h"
#include "core/common_action.h"
#include "core/core_controller.h"
#include "core/http_routing.h"
#include "core/migrated_data_store.h"
#include "core/migration.h"
#include "core/preferences.h"
#include "core/running_desktop_shell.h"
#include "core/settings/setting_fields.h"
#include "core/shell_actions.h"
#include "core/startup_state.h"
#include "core/store_action.h"
#include "core/system.h"
#include "core/tray.h"
#include "core/window.h"
#include "database/database.h"
#include "l10n/current_app_localizations.h"
#include "main/holder_exposure.h"
#include "main/unix_signal_quit.h"
#include "manager/hot_key_manager.h"
#include "manager/tray_manager.h"
#include "providers/global_state.h"
#include "providers/profile_data_exposure.h"
#include "providers/proxy_state_holders.h"
#include "providers/screen_holders.h"
#include "providers/startup_platform.h"
#include "quenzit/channel.h"
#include "state/holder_registry.h"
#include "views/accel/desktop_url_launcher.h"
#include "views/init_error/init_error_screen.h"
#include "views/pickers/qt_qr_code_reader.h"
#include "views/pickers/quick_file_dialog_service.h"
#include "views/quick_window_host.h"
#include "views/shell/controlled_tray.h"
#include "views/shell/quick_dialog_host.h"
#include "views/shell/system_action_bridge.h"
#include "views/shell/system_tray_service.h"
#include "views/widgets/font_families.h"

#include <QApplication>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace quenzit;

void announce(const char* text)
{
    std::fprintf(stdout, "[APP] %s\n", text);
    std::fflush(stdout);
}

// The kernel's providers, through the controller; the controller (and with it the pipe server)
// comes into being only when first asked.
class ControllerProviderSource final : public KernelProviderSource {
public:
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override
    {
        return CoreController::instance().getExternalProviders();
    }
    QCoro::Task<Json> getConfig(std::int64_t profileId) override
    {
        return CoreController::instance().getConfig(profileId);
    }
};

// What start-up makes once and keeps until the process ends.
struct StartupServices {
    std::unique_ptr<CredentialStore> credentials;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<Migration> migration;
    std::unique_ptr<StartupPlatform> platform = makeStartupPlatform();
    ControllerProviderSource kernel;
};

std::unique_ptr<CredentialStore> platformCredentials()
{
#ifdef _WIN32
    return std::make_unique<WindowsCredentialStore>();
#else
    return std::make_unique<MemoryCredentialStore>();
#endif
}

PackageInfo runningPackage()
{
    return {QCoreApplication::applicationName().toStdString(),
        std::string(DiagnosticSettings::kApplicationId), QCoreApplication::applicationVersion().toStdString(),
        {}};
}

// Settings, state container and language, in that order. The services outlive everything.
void startState(StartupServices& services)
{
    const AppPath& paths = AppPath::instance();
    StartupStep step("settings");
    services.credentials = platformCredentials();
    services.preferences = std::make_unique<Preferences>(
        openPreferencesStore(paths.preferencesFilePath()), *services.credentials);
    services.migration = std::make_unique<Migration>(*services.preferences, paths);

    StateServices stateServices;
    stateServices.kernel = &services.kernel;
    stateServices.appPath = &paths;
    StartupInputs inputs {*services.platform, runningPackage(), *services.preferences, *services.migration,
        storeMigratedData(db::database(), *services.preferences), stateServices};
    inputs.database = &db::database();
    // Start-up waits for its asynchronous steps before the event loop proper runs.
    awaitBlocking(
        initGlobalState(GlobalState::instance(), services.platform->osMajorVersion(), std::move(inputs)));
}

} // namespace

extern "C" Q_DECL_EXPORT int QuenzitAppMain(int argc, char** argv, QzMessenger* messenger)
{
    // The plug-in objects of the app (system proxy, Wi-Fi SSID) bind their channels to this end.
    quenzit::setAppMessenger(messenger);
    // A QApplication: the system tray's icon and menu are widgets.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quenzit"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quenzit"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUENZIT_APP_VERSION));
    const auto appFolders = prepareAppFolders(AppPath::instance());

    // Until the state exists a termination request only ends the event loop; from then on it
    // takes the exit path, which clears the system proxy and stops the kernel first.
    quenzit::UnixSignalQuit signalQuit;
    auto signalConnection = QObject::connect(
        &signalQuit, &quenzit::UnixSignalQuit::quitRequested, &application, &QGuiApplication::quit);

    // A failure here shows the start-up error screen instead of the interface.
    static auto* services = new StartupServices;
    try {
        StartupStep step("GlobalState.init");
        startState(*services);
    } catch (const std::exception& failure) {
        commonPrint().log(std::string("start-up failed: ") + failure.what(), LogLevel::error);
        installFontFamilies();
        return showInitErrorScreen(
            QString::fromStdString(failure.what()), startupTrace(StartupStep::takeFailedSteps()));
    }

    // The account module keeps its login in the same preferences store and fetches the bootstrap
    // configuration at once; an unusable store leaves the login for this run only.
    PreferencesStore* accountStore = services->preferences->store();
    static auto* fallbackStore = new MemoryPreferencesStore;
    if (!accountStore)
        accountStore = fallbackStore;
    DiagnosticLogLines accelLines(DiagnosticLogService::instance());
    // The captcha page opens in the desktop's browser.
    static DesktopUrlLauncher urlLauncher;
    AccelModule::Options accelOptions;
    accelOptions.launcher = &urlLauncher;
    AccelModule* accel = AccelModule::install(
        std::make_unique<AccelModule>(*accountStore, accelLines, std::move(accelOptions)));
    // Every delay a proxy card shows passes the account module's adjustment.
    installDisplayedDelay(&AccelModule::getDisplayedDelay);
    accel->auth().loadAuthFromLocal();
    // At most 3 s for the bootstrap configuration; a slower fetch still installs it later.
    awaitBlocking(accel->init());

    GlobalState& global = GlobalState::instance();
    // The account module's subscription import, controller and update check on the shell's state.
    static auto* subscriptionShell = new ContainerSubscriptionShell(global.container(), Request::instance());
    SubscriptionService& subscriptions = accel->attachShell(*subscriptionShell);
    // After a sign-in the gate imports the account's subscription before showing the home page.
    GateServices::setSubscriptionImport([&subscriptions] { return subscriptions.autoImportSubscription(); });
    static auto* accelController = new AccelController(
        global.container(), global, AccelControllerOps::of(global.container()), qtTimerSource(), urlLauncher);
    AccelController::install(accelController);
    static auto* updateCheck = new AccelUpdateCheck(*accel, *accelController);
    Request::instance().setUpdateChecker(accel);
    ActionHooks hooks = runningAppActionHooks(*accountStore);
    hooks.updateCheck = updateCheck;
    global.container()
        .notifier(actionHooksProvider)
        ->setState(std::make_shared<const ActionHooks>(std::move(hooks)));
    // The settings save and the store maintenance use the app's own keys; a save still waiting
    // when the event loop ends runs before the process goes.
    StoreServices storeServices;
    storeServices.preferences = services->preferences.get();
    global.container()
        .notifier(storeServicesProvider)
        ->setState(std::make_shared<const StoreServices>(std::move(storeServices)));
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application,
        [&global] { global.container().notifier(storeActionProvider)->flushPendingSave(); });
    shellActions().savePreferencesDebounce
        = [&global] { global.container().notifier(storeActionProvider)->savePreferencesDebounce(); };
    // From here on the app's own requests follow the proxy decision; the account module's
    // bootstrap client has already made its direct connection.
    installHttpOverrides(global);
    // The tray (the desktop's where it has one, else the recording one), the shell services of
    // the system actions, and the hotkeys.
    static TrayService* trayService = nullptr;
    if (QSystemTrayIcon::isSystemTrayAvailable())
        trayService = new SystemTrayService;
    else {
        auto* recording = new RecordingTrayService;
#ifndef _WIN32
        new ControlledTray(*recording, std::make_shared<shell::ShellControlSource>(), &application);
#endif
        trayService = recording;
    }
    static auto* tray = new Tray(*trayService);
    // The app lives on in the tray with its window closed or hidden; it ends through the exit
    // path, which must finish its steps before the event loop ends.
    QApplication::setQuitOnLastWindowClosed(false);
    static auto* desktopShell
        = new RunningDesktopShell(services->preferences.get(), *tray, System::instance(), Window::instance());
    global.container().notifier(desktopShellProvider)->setState(desktopShell);
    // The window's close button, its close request and the title bar reach the same exit path.
    shellActions().handleBackOrExit
        = [&global] { runDetached(global.container().notifier(systemActionProvider)->handleBackOrExit()); };
    shellActions().handleExit
        = [&global] { runDetached(global.container().notifier(systemActionProvider)->handleExit()); };
    static QtClipboardWriter clipboard;
    TrayManager trayManager({global.container(), *trayService, clipboard, [] { render().active(); }});
#ifdef _WIN32
    static auto* hotKeys = new WindowsHotKeyService;
#else
    static auto* hotKeys = new RecordingHotKeyService;
#endif
    HotKeyManager hotKeyManager(global.container(), *hotKeys);
    QObject::disconnect(signalConnection);
    QObject::connect(&signalQuit, &quenzit::UnixSignalQuit::quitRequested, &application,
        [&global] { runDetached(global.container().notifier(systemActionProvider)->handleExit()); });

    // Lives as long as the process: the engine may still hold it while it goes down.
    static auto* registry = new HolderRegistry(global.container());
    registerScreenHolders(*registry);
    registerProfileDataHolders(*registry);
    registerSettingFields(*registry);

    installFontFamilies();
    QQmlApplicationEngine engine;
    // The module's QML types are found through its qmldir among the resources.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    exposeHolders(*registry);
    static auto* systemActionBridge = new SystemActionBridge(global.container());
    engine.rootContext()->setContextProperty(QStringLiteral("systemAction"), systemActionBridge);
    QuickFileDialogService dialogs(engine, nullptr);
    QtQrCodeReader qrReader;
    Picker picker(dialogs, qrReader, AppPath::instance().downloadDirPath(),
        [] { return currentAppLocalizations().pleaseUploadValidQrcode().toStdString(); });
    global.container().notifier(stateServicesProvider)->update([&](StateServices each) {
        each.picker = &picker;
        return each;
    });

    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &application,
        [&global](QObject* object, const QUrl&) {
            if (!object) {
                announce("main window failed to load");
                QCoreApplication::exit(1);
                return;
            }
            // The window is the navigator: dialogs and status messages open over it.
            global.navigatorKey = object;
            global.setDialogHost(new QuickDialogHost(object));
            if (auto* window = qobject_cast<QQuickWindow*>(object)) {
                Window::instance().attach(new QuickWindowHost(window, window));
                QObject::connect(window, &QObject::destroyed, [] { Window::instance().attach(nullptr); });
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [&global] {
                        announce("main window ready");
                        // The tray is drawn first once the window has shown its first frame.
                        global.container().notifier(systemActionProvider)->updateTray();
                    },
                    Qt::SingleShotConnection);
            }
        });
    engine.setInitialProperties({{QStringLiteral("homeVisible"), true}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenzit/qml/Main.qml")));
    const int result = QGuiApplication::exec();
    global.setDialogHost(nullptr);
    global.container().notifier(stateServicesProvider)->update([](StateServices each) {
        each.picker = nullptr;
        return each;
    });
    installDisplayedDelay({});
    Request::instance().setUpdateChecker(nullptr);
    AccelModule::install(nullptr);
    return result;
}
