// The one entry point of the application library, called by the desktop runner.
#include "accel/accel_module.h"
#include "accel/config/diagnostic_log_lines.h"
#include "common/diagnostics/diagnostic_log_service.h"
#include "common/files/app_folders.h"
#include "common/files/app_path.h"
#include "common/preferences/memory_preferences_store.h"
#include "core/preferences.h"
#include "l10n/localization_startup.h"
#include "main/unix_signal_quit.h"
#include "quenzit/channel.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>
#include <memory>

namespace {

void announce(const char* text)
{
    std::fprintf(stdout, "[APP] %s\n", text);
    std::fflush(stdout);
}

} // namespace

extern "C" Q_DECL_EXPORT int QuenzitAppMain(int argc, char** argv, QzMessenger* messenger)
{
    (void)messenger;
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quenzit"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quenzit"));
    const auto appFolders = quenzit::prepareAppFolders(quenzit::AppPath::instance());

    quenzit::UnixSignalQuit signalQuit;
    QObject::connect(
        &signalQuit, &quenzit::UnixSignalQuit::quitRequested, &application, &QGuiApplication::quit);

    // The account module keeps its login in the preferences store and fetches the bootstrap
    // configuration at once; an unusable store leaves the login for this run only.
    std::unique_ptr<quenzit::PreferencesStore> preferences
        = quenzit::openPreferencesStore(quenzit::AppPath::instance().preferencesFilePath());
    if (!preferences)
        preferences = std::make_unique<quenzit::MemoryPreferencesStore>();
    quenzit::DiagnosticLogLines accelLines(quenzit::DiagnosticLogService::instance());
    quenzit::AccelModule* accel
        = quenzit::AccelModule::install(std::make_unique<quenzit::AccelModule>(*preferences, accelLines));
    accel->auth().loadAuthFromLocal();
    auto configFetch = accel->appConfig().fetchConfig();

    quenzit::loadStartupLocalization(std::nullopt);
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application, [](QObject* object, const QUrl&) {
            if (!object) {
                announce("main window failed to load");
                QCoreApplication::exit(1);
                return;
            }
            if (auto* window = qobject_cast<QQuickWindow*>(object)) {
                QObject::connect(
                    window, &QQuickWindow::frameSwapped, window, [] { announce("main window ready"); },
                    Qt::SingleShotConnection);
            }
        });
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenzit/qml/Main.qml")));
    const int exitCode = QGuiApplication::exec();
    quenzit::AccelModule::install(nullptr);
    return exitCode;
}
