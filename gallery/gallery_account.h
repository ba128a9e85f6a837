#pragma once

#include "accel/accel_module.h"
#include "accel/config/app_config.h"
#include "common/preferences/memory_preferences_store.h"
#include "common/system/clipboard_writer.h"
#include "common/system/url_launcher.h"
#include "common/time/fake_clock.h"
#include "common/time/fake_timer_source.h"

#include <QJSValue>
#include <QObject>

#include <memory>

namespace quenzit::account {
class FakeAccountService;
}

namespace quenzit {

class SilentDiagnosticLines;

// The account pages' fixture for the gallery: an account module on the fake account service, and
// the controllers the scenes hand to the pages (the app library keeps its own copy of the core, so
// the pages cannot reach this module themselves). No browser is ever opened.
class GalleryAccount : public QObject {
    Q_OBJECT

public:
    GalleryAccount();
    ~GalleryAccount() override;

    // False when the fake or its bootstrap document is not available.
    bool start();

    // A route of the fake answering with this status and JSON body until the next scene.
    Q_INVOKABLE void answer(const QString& route, int status, const QJSValue& json);
    // The fake's site configuration with these members replaced.
    Q_INVOKABLE void siteConfig(const QJSValue& members);
    // Forgets the scripts and the held site configuration.
    Q_INVOKABLE void reset();

    Q_INVOKABLE QObject* loginController();
    Q_INVOKABLE QObject* registerController();
    Q_INVOKABLE QObject* forgotPasswordController();
    Q_INVOKABLE QObject* captchaSession(const QString& siteKey);
    // The account screens' controllers on the fake. Their timers never fire on their own, so a
    // shot shows the state the scene set up.
    Q_INVOKABLE QObject* homeController();
    Q_INVOKABLE QObject* plansController();
    Q_INVOKABLE QObject* ordersController();
    Q_INVOKABLE QObject* walletController();
    // The deposit order page of a deposit of `amount` the fake holds.
    Q_INVOKABLE QObject* depositOrderController(int amount);
    // A payment waiting dialog of the variant ("orderHistory", "plans", "deposit",
    // "trafficReset") for an order the fake holds.
    // `pageOpens` false: no browser takes the payment page.
    Q_INVOKABLE QObject* waitingController(const QString& variant, bool pageOpens = true);
    // The invitations and tickets pages on the fake, with an invitation address and an image-host
    // key of their own; the fake holds a picture for the conversation shot.
    Q_INVOKABLE QObject* inviteController();
    Q_INVOKABLE QObject* ticketsController();
    // The traffic history and the user centre on the fake.
    Q_INVOKABLE QObject* trafficController();
    Q_INVOKABLE QObject* profileController();
    // The payment sheet of a traffic-reset order the fake holds, priced `amount` cents.
    Q_INVOKABLE QObject* resetTrafficSheet(int amount);

private:
    MemoryPreferencesStore store_;
    std::unique_ptr<SilentDiagnosticLines> lines_;
    RecordingUrlLauncher launcher_;
    RefusingUrlLauncher refusingLauncher_;
    std::unique_ptr<account::FakeAccountService> fake_;
    std::unique_ptr<AccelModule> module_;
    QObject owned_;
    FakeClock screenClock_;
    FakeTimerSource screenTimers_ {screenClock_};
    bool popupShown_ = true;
    RecordingClipboardWriter clipboard_;
    AppConfig screenConfig_;
};

} // namespace quenzit
