// A bare Qt Quick window that announces its first frame like the app does: the floor under the
// app's start-up time and memory.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application, [](QObject* object, const QUrl&) {
            auto* window = qobject_cast<QQuickWindow*>(object);
            if (!window) {
                QCoreApplication::exit(1);
                return;
            }
            QObject::connect(
                window, &QQuickWindow::frameSwapped, window,
                [] {
                    std::fprintf(stdout, "[APP] main window ready\n");
                    std::fflush(stdout);
                },
                Qt::SingleShotConnection);
        });
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow { width: 900; height: 640; visible: true; title: "Quenzit"
    Label { anchors.centerIn: parent; text: "Quenzit" } })");
    return QGuiApplication::exec();
}
