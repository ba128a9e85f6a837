/*
 * Sets up what a ProfileController needs to run in a test, with outside effects replaced by
 * recorders and switches. The constructor links the database, the state container and the
 * operations, and builds the AccelController on top of them. page() then makes a controller whose
 * messages are recorded, and loadedPage() also starts it and waits for its first load. The
 * switches, such as stop_ and checkFails_, are read when a callback runs, so a test may change
 * them after the page exists.
 */
#pragma once

#include "accel/controller/accel_controller.h"
#include "accel/views/profile_view/profile_controller.h"
#include "common/time/completer.h"
#include "database/database.h"
#include "providers/dialog_host.h"
#include "providers/profiles_holders.h"

#include "screen_fixture.h"
#include "test_support.h"

#include <QTemporaryDir>

#include <memory>
#include <stdexcept>

namespace quenzit::test {

// Answers every dialog with `answer` and records what was opened and every status message.
class RecordingProfileDialogs final : public DialogHost {
public:
    // Calls closed with an empty QVariant before returning, so whatever the caller does on closing
    // runs inside its own call to open the dialog.
    void openCommonDialog(
        const QVariant& component, const QVariantMap& properties, bool, Closed closed) override
    {
        opened.push_back({component.toString(), properties});
        closed(QVariant());
    }
    void openDialog(Dialog, const QVariantMap&, bool, Closed closed) override { closed(QVariant()); }
    void showStatusMessage(const QString& text) override { notices.push_back(text.toStdString()); }

    std::vector<std::pair<QString, QVariantMap>> opened;
    std::vector<std::string> notices;
};

// The user centre's world: the account screens' fixture plus a state container with profiles, the
// shell's account controller whose stop the test drives, and the page's messages recorded.
class ProfileWorld : public ScreenFixture {
protected:
    // How ops_.handleStop ends: it returns at once, throws "kernel gone", or stays suspended until
    // stopDone_ completes.
    enum class StopBehaviour { answers, fails, hangs };

    ProfileWorld()
    {
        // The path is captured as a finished string, so the callable doesn't reach back into dir_.
        // Since dir_ is declared before database_, the database is destroyed first and the
        // directory removed after it.
        database_ = std::make_unique<db::Database>(
            db::Database::Options {[p = dir_.filePath("database.sqlite").toStdString()] { return p; }, {}});
        // The global state's own container: the guarded update check switches its busy flag there.
        container_ = &global_.createContainer(
            {databaseProvider.overrideWithValue(database_.get())}, {}, {}, loop_.post());
        ops_.updateStatus = [](bool) -> QCoro::Task<> { co_return; };
        ops_.handleStop = [this]() -> QCoro::Task<> {
            if (stop_ == StopBehaviour::fails)
                throw std::runtime_error("kernel gone");
            if (stop_ == StopBehaviour::hangs)
                co_await stopDone_.future();
        };
        ops_.resetTraffic = [] {};
        ops_.changeMode = [](Mode) {};
        // Profile 7, for example, lives at 7.yaml inside the temporary directory.
        ops_.profilePath = [this](std::int64_t id) { return dir_.filePath(QString::number(id) + ".yaml"); };
        ops_.log = [](std::string_view, LogLevel) {};
        global_.setDialogHost(&dialogs_);
        // Comes last because it takes the container created above and the operations filled in
        // above.
        controller_ = std::make_unique<AccelController>(*container_, global_, ops_, timers_, launcher_);
    }
    void TearDown() override
    {
        // Lets a stop that hangs run to its end before the base class waits for the account
        // requests; otherwise its coroutine would stay suspended on stopDone_.
        stopDone_.safeComplete(true);
        ScreenFixture::TearDown();
    }

    ProfileScreenServices profileServices()
    {
        ProfileScreenServices services;
        services.controller = controller_.get();
        services.auth = &auth_;
        services.checkForUpdate = [this]() -> QCoro::Task<std::optional<UpdateCheckResult>> {
            if (checkFails_)
                throw std::runtime_error("update server down");
            // The same 1.2.3 that services.version reports.
            co_return UpdateCheckResult {false, false, "1.2.3", "", ""};
        };
        services.version = [] { return std::string("1.2.3"); };
        services.hasCustomerService = [this] { return customerService_; };
        services.customerServiceUrl = [this] { return customerServiceUrl_; };
        services.website = [this] { return website_; };
        services.notice = [this](const QString& text) { global_.showNotifier(text); };
        return services;
    }
    std::unique_ptr<ProfileController> page()
    {
        auto made = std::make_unique<ProfileController>(services(), profileServices());
        // Connected before the caller can start the page, so messages sent during the first load
        // are recorded too. Text and kind are pushed together, so equal indexes in messages_ and
        // kinds_ belong to one message.
        QObject::connect(
            made.get(), &ProfileController::message, [this](const QString& text, const QString& kind, int) {
                messages_.push_back(text.toStdString());
                kinds_.push_back(kind.toStdString());
            });
        return made;
    }
    std::unique_ptr<ProfileController> loadedPage()
    {
        auto made = page();
        made->start();
        // An EXPECT, since the ASSERT macros can't be used in a function that returns a value:
        // after a timeout the test fails but still gets its page.
        EXPECT_TRUE(until([&] { return !made->loading(); }));
        return made;
    }
    void scriptRecord(const Json& record) { scriptJson("/user/getSubscribe", 200, {{"data", record}}); }

    QTemporaryDir dir_;
    ManualLoop loop_;
    std::unique_ptr<db::Database> database_;
    GlobalState global_ {[](const std::string&) {}};
    ProviderContainer* container_ = nullptr;
    RecordingProfileDialogs dialogs_;
    AccelControllerOps ops_;
    std::unique_ptr<AccelController> controller_;
    Completer<bool> stopDone_;
    StopBehaviour stop_ = StopBehaviour::answers;
    bool checkFails_ = false;
    bool customerService_ = false;
    std::optional<std::string> customerServiceUrl_;
    std::string website_;
    std::vector<std::string> messages_;
    std::vector<std::string> kinds_;
};

} // namespace quenzit::test
