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
#include "common/log/console_line.h"
#include "common/log/qt_message_lines.h"
#include "common/log/uncaught_error_report.h"
#include "common/pickers/picker.h"
#include "common/preferences/json_file_preferences_store.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/system/auto_launch.h"
#include "common/system/connectivity.h"
#include "common/system/deep_links.h"
#include "common/system/link_manager.h"
#include "common/system/method_call.h"
#include "common/system/wifi_ssid.h"
#include "common/time/await_blocking.h"
#include "common/time/run_detached.h"
#include "common/time/timer_source.h"
#include "core/actions/action_hooks.h"
#include "core/actions/common_action.h"
#include "core/actions/core_action.h"
#include "core/actions/profiles_action.h"
#include "core/actions/setup_action.h"
#include "core/actions/store_action.h"
#include "core/actions/system_action.h"
#include "core/config/controller_secret.h"
#include "core/kernel/core_controller.h"
#include "core/kernel/ipc_bridge_library.h"
#include "core/settings/network_dns_fields.h"
#include "core/settings/setting_fields.h"
#include "core/settings/tools_actions.h"
#include "core/shell/permissions.h"
#include "core/shell/proxy_plugin.h"
#include "core/shell/running_desktop_shell.h"
#include "core/shell/shell_actions.h"
#include "core/shell/system.h"
#include "core/shell/tray.h"
#include "core/shell/window.h"
#include "core/startup/app_startup.h"
#include "core/startup/http_routing.h"
#include "core/startup/instance_start.h"
#include "core/startup/startup_state.h"
#include "core/storage/damaged_config_copy.h"
#include "core/storage/migrated_data_store.h"
#include "core/storage/migration.h"
#include "core/storage/preferences.h"
#include "database/database.h"
#include "l10n/current_app_localizations.h"
#include "main/holder_exposure.h"
#include "main/language_follow.h"
#include "main/unix_signal_quit.h"
#include "manager/connectivity_manager.h"
#include "manager/holder_stream.h"
#include "manager/hot_key_manager.h"
#include "manager/proxy_manager.h"
#include "manager/tray_manager.h"
#include "providers/global_state.h"
#include "providers/kernel_state_holders.h"
#include "providers/log_holders.h"
#include "providers/network_holders.h"
#include "providers/platform_holders.h"
#include "providers/profile_data_exposure.h"
#include "providers/proxy_state_holders.h"
#include "providers/run_state_holders.h"
#include "providers/screen_holders.h"
#include "providers/settings_holders.h"
#include "providers/startup_platform.h"
#include "quenzit/channel.h"
#include "state/holder_registry.h"
#include "views/accel_qml/desktop_url_launcher.h"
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
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace quenzit;

void announce(const char* text)
{
    writeConsoleLine(stdout, std::string(CommonPrint::kPrefix) + text);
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

// Qt Quick packs small pictures into one shared texture as large as the window rounded up to a
// power of two (4 MB at the window's first size, 8 MB at 1280 by 800), made at the first small
// picture: the side bar's 80-pixel logo. The app's few small pictures (the logo, group and proxy
// icons) fit 256 by 256, a quarter of a megabyte; a larger one gets a texture of its own size.
// Whoever set the sizes for the process keeps them.
void limitTextureAtlas()
{
    for (const char* name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, "256");
    }
}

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
Config startState(StartupServices& services)
{
    const AppPath& paths = AppPath::instance();
    StartupStep step("settings");
    services.credentials = platformCredentials();
    services.preferences = std::make_unique<Preferences>(
        openPreferencesStore(paths.preferencesFilePath()), *services.credentials);
    keepUnreadableConfigBeside(*services.preferences, paths.preferencesFilePath());
    services.migration = std::make_unique<Migration>(*services.preferences, paths);

    StateServices stateServices;
    stateServices.kernel = &services.kernel;
    stateServices.appPath = &paths;
    StartupInputs inputs {*services.platform, runningPackage(), *services.preferences, *services.migration,
        storeMigratedData(db::database(), *services.preferences), stateServices};
    inputs.database = &db::database();
    // Start-up waits for its asynchronous steps before the event loop proper runs.
    return awaitBlocking(
        initGlobalState(GlobalState::instance(), services.platform->osMajorVersion(), std::move(inputs)));
}

// The pipe-server library beside the executable, checked against this build's hash.
void loadPipeLibrary()
{
    StartupStep step("IpcBridge");
    if (IpcBridgeLibrary::loaded())
        return;
    IpcBridgeLibrary::LoadResult result = IpcBridgeLibrary::load(
        QDir(QCoreApplication::applicationDirPath()).filePath(IpcBridgeLibrary::defaultFileName()));
    if (!result.library)
        throw std::runtime_error(result.error);
    IpcBridgeLibrary::setLoaded(std::move(result.library));
}

// The one-time start-up after the first frame, over the app's controllers.
AttachSteps runningAttachSteps(GlobalState& global, Preferences& preferences)
{
    ProviderContainer& state = global.container();
    AttachSteps steps;
    steps.installErrorHooks = [] {
        setUncaughtTimerErrorHandler(appUncaughtErrorReport(commonPrint(), DiagnosticLogService::instance()));
    };
    steps.updateTray = [&state] { state.notifier(systemActionProvider)->updateTray(); };
    steps.autoUpdateProfiles
        = [&state] { return state.notifier(profilesActionProvider)->autoUpdateProfiles(); };
    steps.autoCheckUpdate = [&state] { return state.notifier(commonActionProvider)->autoCheckUpdate(); };
    steps.updateAutoLaunch
        = [&state] { AutoLaunch::instance().updateStatus(state.read(appSettingProvider).autoLaunch); };
    steps.showOrHideWindow = [&state] {
        if (state.read(appSettingProvider).silentLaunch)
            Window::instance().hide();
        else
            Window::instance().show();
    };
    steps.handleFailedPreference = [&global, &state, &preferences] {
        FailedPreferenceSteps failed;
        failed.preferencesOpened = preferences.isInit();
        failed.askClearCache = [&global] {
            const AppLocalizations& texts = currentAppLocalizations();
            return global.showMessage(texts.cacheCorrupt(), texts.tip(), true);
        };
        failed.setAside = [] {
            try {
                const QString aside = setAsideDamagedPreferences(
                    AppPath::instance().preferencesFilePath(), QDateTime::currentMSecsSinceEpoch());
                commonPrint().log("The damaged preferences were set aside as " + aside.toStdString());
            } catch (const std::exception& error) {
                commonPrint().log(error.what(), LogLevel::error);
            }
        };
        failed.handleExit = [&state] { return state.notifier(systemActionProvider)->handleExit(); };
        return handleFailedPreference(std::move(failed));
    };
    steps.bringUpCore = [&state] { return state.notifier(coreActionProvider)->bringUp(); };
    steps.initStatus = [&state] { return state.notifier(setupActionProvider)->initStatus(); };
    steps.setInit = [&state] { state.notifier(initProvider)->setState(true); };
    steps.checkPermissions = [] {
        if (const auto& check = shellActions().checkPermissions)
            check();
    };
    return steps;
}

// Updates the profiles every 1200 s once start-up is through.
ProfileAutoUpdateTimer& profileAutoUpdate()
{
    static auto* timer = new ProfileAutoUpdateTimer(qtTimerSource(), [] {
        return GlobalState::instance().container().notifier(profilesActionProvider)->autoUpdateProfiles();
    });
    return *timer;
}

QString primaryColorName()
{
    // The scheme's primary colour is made from the accent colour.
    return QColor::fromRgba(GlobalState::instance().accentColor).name();
}

QCoro::Task<> afterFirstFrame(GlobalState& global, Preferences& preferences)
{
    if (!global.navigatorKey) {
        QCoreApplication::exit(0);
        co_return;
    }
    auto attaching = attachGlobalState(global, runningAttachSteps(global, preferences));
    co_await std::move(attaching);
    // Start-up is through: a start asked before now counted as start-up's own (taking the
    // outcome of the initial apply when one ran); whoever drives the process waits for this.
    if (global.isAttached) {
        // From here the app's own lines also join the log list the logs page shows and exports;
        // they stop at the quit, before the application object they are queued on goes.
        attachAppLogList(global.container(), QCoreApplication::instance());
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
            [] { commonPrint().detachLogList(); });
        announce("start-up done");
    }
    profileAutoUpdate().arm();
    // A user who starts the app again while it runs, its window hidden in the tray or behind
    // others, wants to see it: the later process has knocked and ended.
    LocalDeepLinks::instance().setKnockHandler([] {
        announce("another start asked for the window");
        Window::instance().show();
    });
    LinkManager::instance().initAppLinksListen([&global](const QString& url) {
        runDetached(confirmInstallLink(
            url,
            [&global](QString link) {
                return global.showMessage(installLinkMessage(link, primaryColorName()),
                    currentAppLocalizations().addProfile(), true);
            },
            [&global](const QString& link) {
                runDetached(global.container()
                                .notifier(profilesActionProvider)
                                ->addProfileFormURL(link.toStdString()));
            }));
    });
}

} // namespace

extern "C" Q_DECL_EXPORT int QuenzitAppMain(int argc, char** argv, QzMessenger* messenger)
{
    // Before any thread or window: each of Qt's messages is one line of the output too.
    quenzit::keepQtMessagesOnOneLine();
    // The plug-in objects of the app (system proxy, Wi-Fi SSID) bind their channels to this end.
    quenzit::setAppMessenger(messenger);
    limitTextureAtlas();
    // A QApplication: the system tray's icon and menu are widgets.
    QApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quenzit"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quenzit"));
    QGuiApplication::setApplicationVersion(QStringLiteral(QUENZIT_APP_VERSION));
    // The lock before anything reads or writes stored data: a second instance hands its links to
    // the first and ends here, so two processes never convert old data twice.
    if (!InstanceStart::instance().claim()) {
        announce("another instance runs");
        return 0;
    }
    // A system proxy a killed run left pointing at a dead port is cleared before anything else can
    // fail, so even a start that ends on the error screen gives the network back.
    awaitBlocking(InstanceStart::instance().leftoverCleared());
    const auto appFolders = prepareAppFolders(AppPath::instance());

    // Until the state exists a termination request only ends the event loop; from then on it
    // takes the exit path, which clears the system proxy and stops the kernel first.
    quenzit::UnixSignalQuit signalQuit;
    auto signalConnection = QObject::connect(
        &signalQuit, &quenzit::UnixSignalQuit::quitRequested, &application, &QGuiApplication::quit);

    // A failure here shows the start-up error screen instead of the interface.
    static auto* services = new StartupServices;
    try {
        loadPipeLibrary();
        StartupStep step("GlobalState.init");
        const Config config = startState(*services);
        // The lock is held already; this registers the URL scheme and prepares the window.
        Window::instance().init(config.windowProps);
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
    // One controller secret for the run, also when the store cannot keep it.
    static auto* controllerSecret = new ControllerSecret(*accountStore);
    ActionHooks hooks = runningAppActionHooks(*controllerSecret);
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
    installClipboard(&clipboard);
    // The language follows its setting while the app runs; made before the tray's listener, so
    // the menu is drawn again in the new language.
    static Subscription languageFollow = followLanguageSetting(global.container());
    TrayManager trayManager({global.container(), *trayService, clipboard, [] { render().active(); }});
#ifdef _WIN32
    static auto* hotKeys = new WindowsHotKeyService;
#else
    static auto* hotKeys = new RecordingHotKeyService;
#endif
    HotKeyManager hotKeyManager(global.container(), *hotKeys);
    // The system proxy follows the derived proxy state for the whole run.
    ProxyManager proxyManager(
        holderStream(global.container(), proxyStateProvider, true), proxy_plugin::Proxy::instance());
    // Connectivity: the Wi-Fi name for the on-demand pause, the local address and the IP check.
    const auto connectivity = makeConnectivityService();
    ConnectivityReaction connectivityReaction({[](const std::string& line) { commonPrint().log(line); },
        [](const std::string& line) { DiagnosticLogService::instance().info("NetworkState", line); },
        [&global] { runDetached(global.container().notifier(systemActionProvider)->updateLocalIp()); },
        [&global] { global.container().notifier(checkIpNumProvider)->add(); }});
    ConnectivityManager connectivityManager(
        {*connectivity, [] { return WifiSsidManager::instance().getSsid(); },
            [&global](std::optional<std::string> ssid) {
                global.container().notifier(currentSSIDProvider)->setState(std::move(ssid));
            },
            [&connectivityReaction](const ConnectivityReport& report) { connectivityReaction(report); }});
    // The permission check of start-up and of each return to the foreground.
    static auto* permissions = new Permissions({{},
        [&global](bool disabled) {
            global.container().notifier(batteryOptimizationDisableProvider)->setState(disabled);
        },
        {}});
    shellActions().checkPermissions = [] { permissions->check(); };
    // Each time the kernel connects, a line for whoever watches the process (the start-up bench).
    static Subscription coreConnectedLine = global.container().listen(
        coreStatusProvider,
        [](const CoreStatus*, const CoreStatus& next) {
            if (next == CoreStatus::connected)
                writeConsoleLine(stdout, "[Core] connected");
        },
        false);
    QObject::disconnect(signalConnection);
    QObject::connect(&signalQuit, &quenzit::UnixSignalQuit::quitRequested, &application,
        [&global] { runDetached(global.container().notifier(systemActionProvider)->handleExit()); });

    // Lives as long as the process: the engine may still hold it while it goes down.
    static auto* registry = new HolderRegistry(global.container());
    registerScreenHolders(*registry);
    registerProfileDataHolders(*registry);
    registerSettingFields(*registry);
    registerNetworkDnsFields(*registry);

    installFontFamilies();
    QQmlApplicationEngine engine;
    // The module's QML types are found through its qmldir among the resources.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    exposeHolders(*registry);
    static auto* systemActionBridge = new SystemActionBridge(global.container());
    engine.rootContext()->setContextProperty(QStringLiteral("systemAction"), systemActionBridge);
    QuickFileDialogService dialogs(engine, nullptr);
    // The diagnostic export offers its file through the window's save dialog.
    DiagnosticLogService::instance().setSaveDialog([&dialogs](QString suggestedName, QString startDirectory) {
        return dialogs.saveFileTitled(std::move(startDirectory), std::move(suggestedName),
            QString::fromUtf8(kDiagnosticExportTitle.data(), qsizetype(kDiagnosticExportTitle.size())));
    });
    QtQrCodeReader qrReader;
    Picker picker(dialogs, qrReader, AppPath::instance().downloadDirPath(),
        [] { return currentAppLocalizations().pleaseUploadValidQrcode().toStdString(); });
    global.container().notifier(stateServicesProvider)->update([&](StateServices each) {
        each.picker = &picker;
        return each;
    });

    // A silent launch never shows the window, not even for its first frame: it is made hidden
    // and the start-up that follows the first frame runs once the window exists.
    const bool silentLaunch = global.container().read(appSettingProvider).silentLaunch;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &application,
        [&global, silentLaunch](QObject* object, const QUrl&) {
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
                // For whoever watches the process: when the window appears and goes.
                QObject::connect(window, &QWindow::visibleChanged, window,
                    [](bool visible) { announce(visible ? "main window shown" : "main window hidden"); });
                if (window->isVisible())
                    announce("main window shown");
                if (silentLaunch) {
                    QTimer::singleShot(0, window,
                        [&global] { runDetached(afterFirstFrame(global, *services->preferences)); });
                    return;
                }
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window,
                    [&global] {
                        announce("main window ready");
                        runDetached(afterFirstFrame(global, *services->preferences));
                    },
                    Qt::SingleShotConnection);
            }
        });
    engine.setInitialProperties(
        {{QStringLiteral("homeVisible"), true}, {QStringLiteral("visible"), !silentLaunch}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenzit/qml/Main.qml")));
    const int result = QGuiApplication::exec();
    LinkManager::instance().destroy();
    LocalDeepLinks::instance().setKnockHandler({});
    profileAutoUpdate().cancel();
    global.setDialogHost(nullptr);
    DiagnosticLogService::instance().setSaveDialog({});
    global.container().notifier(stateServicesProvider)->update([](StateServices each) {
        each.picker = nullptr;
        return each;
    });
    installDisplayedDelay({});
    Request::instance().setUpdateChecker(nullptr);
    AccelModule::install(nullptr);
    return result;
}
