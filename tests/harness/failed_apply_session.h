// A signed-in user whose applies fail, driven through the running client as the road is: the
// account home with its power control, the user centre's override page, the tray. What the user is
// told is read from the status messages the client logs and from the card on the screen.
#pragma once

#include "road_session.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <string>

namespace quenzit::road {

class FailedApplySession : public RoadSession {
public:
    using RoadSession::RoadSession;

    // How the client looks: the theme's brightness, its text scale and the language.
    struct Look {
        bool dark = false;
        double textScale = 1.0;
        QString locale = QStringLiteral("en");
    };

    // Connected on the imported subscription, the user picks an override script that throws and
    // leaves the override page: told once that the new apply failed, still connected on the
    // configuration the kernel had. Off and on again: the start goes on with that configuration,
    // and the user is told once more.
    std::optional<RoadFailure> overrideScriptWhileConnected();
    // Signed in, with the account's notice open over the home, a start whose apply fails: the
    // message card is drawn over the notice's scrim, uncovered. Leaves a shot named `shot`.
    std::optional<RoadFailure> messageOverTheNotice(const QString& shot);
    // Auto-run on, a slow override script that throws, the client started again from the stored
    // login: while start-up's start applies, the home reads that it is connecting and the tray
    // offers "Stop"; it ends not connected and says so once, and the apply after the subscription
    // download, failing alike, says nothing more. Leaving the override page, the user's own apply,
    // is answered again.
    std::optional<RoadFailure> autoRunFailureToldOnce();
    // The window closed to the tray, Start chosen in the tray fails: the message waits, and shows
    // when the tray's Show brings the window back.
    std::optional<RoadFailure> failureWhileHidden();
    // Auto-run off and an override script that takes 6 s, the client started again from the stored
    // login: Start chosen in the tray while start-up's apply runs the script takes that apply's
    // outcome. Neither the system proxy, nor the tray's icon, nor the home's words say connected
    // before the kernel is asked to listen, which it is on the configuration loaded once; the
    // script ran once for it. With a script that then throws, the press is told once, not
    // connected, and nothing listens.
    std::optional<RoadFailure> startDuringStartUpsApply(bool scriptThrows);
    // Connected from the home, the kernel killed: told once, the home reads not connected. With
    // the next kernel slow to connect, Start in the tray has the home read that it is connecting
    // and the tray offer "Stop" at once, before the new kernel is even asked anything; it then
    // connects on one kernel restart.
    std::optional<RoadFailure> startAfterTheKernelsLoss();

    void setLook(Look look) { look_ = std::move(look); }
    // The texts of the status messages shown so far, in order.
    QList<QByteArray> messages();

private:
    // Signed in over a home seeded with the override script `scriptBody` (by default one that
    // throws: slowly with auto-run, at once without).
    std::optional<std::string> seedAndStart(bool autoRun = false, const char* scriptBody = nullptr);
    // Picks the seeded script on the current profile's override page and leaves the page.
    std::optional<std::string> pickScriptAndLeave();
    // Makes the imported profile's file one the kernel cannot parse.
    std::optional<std::string> spoilProfileFile();
    // The labels of the tray menu as last drawn, and its icon.
    QStringList trayMenu();
    // The tray as it was last drawn (its shell log entry).
    QJsonObject lastTrayDrawing();
    QString trayIcon();
    // The methods of the kernel's requests, in order, after the first `from`.
    QStringList kernelMethods(qsizetype from = 0);
    std::optional<std::string> powerTo(bool on);
    // Presses the side bar's entry, or the item `entry`, once and waits until `page` shows.
    std::optional<std::string> toEntry(const QString& entry, const QString& page);
    std::optional<std::string> open(const QString& entry, const QString& page);
    // Waits for the next message after `before` of them and checks it reads `text`, on the card too.
    std::optional<std::string> toldOnce(qsizetype before, const QByteArray& text);
    // The tray's steps the stand-in runs, each once (a JSON list's items, without its brackets).
    bool writeTray(const QByteArray& steps);

    Look look_;
};

} // namespace quenzit::road
