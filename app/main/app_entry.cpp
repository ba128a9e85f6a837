// The one entry point of the application library, called by the desktop runner.
#include "common/system/method_call.h"
#include "l10n/localization_startup.h"
#include "main/unix_signal_quit.h"
#include "quenzit/channel.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>

namespace {

void announce(const char* text)
{
    std::fprintf(stdout, "[APP] %s\n", text);
    std::fflush(stdout);
}

} // namespace

extern "C" Q_DECL_EXPORT int QuenzitAppMain(int argc, char** argv, QzMessenger* messenger)
{
    // The plug-in objects of the app (system proxy, Wi-Fi SSID) bind their channels to this end.
    quenzit::setAppMessenger(messenger);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Quenzit"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quenzit"));

    quenzit::UnixSignalQuit signalQuit;
    QObject::connect(
        &signalQuit, &quenzit::UnixSignalQuit::quitRequested, &application, &QGuiApplication::quit);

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
    return QGuiApplication::exec();
}
