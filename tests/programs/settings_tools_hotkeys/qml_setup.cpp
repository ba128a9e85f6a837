// Qt Quick Test of the tools page and the settings screens under it. `SettingsFixture.registry`
// stands in for Holders over a container of the test's own; `SettingsFixture.tools` runs the
// tools page's actions on a global state, diagnostic log and Windows stand-in of the test's own,
// whose dialogs open on the test's DialogHost and whose status messages are recorded.
#include "core/service/windows.h"
#include "core/settings/setting_fields.h"
#include "core/settings/tools_actions.h"
#include "diag_test_support.h"
#include "fake_diagnostic_facts.h"
#include "models/config/config.h"
#include "models/runtime/app_state.h"
#include "providers/global_state.h"
#include "providers/screen_holders.h"
#include "providers/seeds.h"
#include "providers/settings_holders.h"
#include "qml_test_setup.h"
#include "state/holder_registry.h"

#include "common/diagnostics/diagnostic_log_service.h"
#include "common/time/fake_clock.h"
#include "common/time/timer_source.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

using namespace quenzit;

// Gives the QML tests one object that runs the tools page's actions and records their effects. A
// test first sets the answers it wants, such as the save dialog's result or a refused elevation,
// then triggers an action and reads back the launches, notes, log lines or store counts. Dialogs
// pass from the global state through FixtureDialogHost to a QML item, and their results return by
// id to the waiting callback. reset() restores settings, answers and counters between tests, but
// leaves the diagnostic lines and the attached dialog host as they are.
QString fixtureName(std::string_view name)
{
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

std::vector<Override> settingsStartSeeds()
{
    std::vector<Override> seeds = buildAppStateOverrides(AppState::initial(10, Brightness::light));
    // The loop keeps the returned vector alive until it ends, so its seeds can be moved out
    // instead of copied.
    for (Override& seed : buildConfigOverrides(Config {})) {
        seeds.push_back(std::move(seed));
    }
    return seeds;
}

// Opens the global state's dialogs on the test's DialogHost item and keeps its status messages.
class FixtureDialogHost final : public QObject, public DialogHost {
    Q_OBJECT

public:
    // Takes over a new dialog item, or none when given null. The signal is connected by its text
    // because the item's type is defined in QML and unknown to C++.
    void attach(QObject* item)
    {
        // Without this, a replaced item could still deliver results here, and attaching the same
        // item twice would deliver each result twice.
        if (item_)
            disconnect(item_, nullptr, this, nullptr);
        item_ = item;
        // Ids belong to the item that gave them, and a new item may use the same numbers.
        // Callbacks still waiting are dropped without being called.
        waiting_.clear();
        if (item_)
            connect(item_, SIGNAL(commonDialogClosed(int, QVariant)), this, SLOT(onClosed(int, QVariant)));
    }

    // The QML function returns the dialog's id and the callback waits under it: if it returns 3,
    // commonDialogClosed(3, value) later finds that callback in onClosed().
    void openCommonDialog(
        const QVariant& component, const QVariantMap& properties, bool filter, Closed closed) override
    {
        QVariant id;
        if (!item_
            || !QMetaObject::invokeMethod(item_, "openCommonDialog", Q_RETURN_ARG(QVariant, id),
                Q_ARG(QVariant, component), Q_ARG(QVariant, properties), Q_ARG(QVariant, filter))) {
            // With no item, or when the QML call fails, the caller gets an empty result at once
            // instead of waiting for a dialog that never opened.
            closed(QVariant());
            return;
        }
        waiting_[id.toInt()] = std::move(closed);
    }
    // The kind of dialog is ignored; each one opens as a MessageDialog with the given properties.
    void openDialog(Dialog, const QVariantMap& properties, bool filter, Closed closed) override
    {
        openCommonDialog(QStringLiteral("qrc:/qt/qml/Quenzit/qml/widgets/MessageDialog.qml"), properties,
            filter, std::move(closed));
    }
    void showStatusMessage(const QString& text) override { notes.append(text); }

    QStringList notes;

private slots:
    void onClosed(int id, const QVariant& value)
    {
        const auto found = waiting_.find(id);
        // An id that is not waiting, such as one already closed, is ignored.
        if (found == waiting_.end())
            return;
        // The callback is taken out of the map before it runs, because it may open another dialog
        // and so change the map.
        Closed closed = std::move(found->second);
        waiting_.erase(found);
        // QML can send the value wrapped as a QJSValue; unwrapping it gives the callback a plain
        // variant.
        closed(value.canConvert<QJSValue>() ? value.value<QJSValue>().toVariant() : value);
    }

private:
    // Turns null when QML destroys the item, so the check in openCommonDialog() also covers a host
    // that has gone.
    QPointer<QObject> item_;
    std::map<int, Closed> waiting_;
};

struct NoServiceQuery final : ServiceQuery {
    QCoro::Task<ServiceQueryOutput> query() override { co_return ServiceQueryOutput {}; }
};
// Answers false to each request without contacting a service.
struct NoHelper final : HelperServiceClient {
    QCoro::Task<bool> pingHelper() override { co_return false; }
    QCoro::Task<bool> startCoreByHelper(QString) override { co_return false; }
    QCoro::Task<bool> stopCoreByHelper() override { co_return false; }
};

class SettingsFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* registry READ registry CONSTANT)
    Q_PROPERTY(QObject* tools READ tools CONSTANT)

public:
    SettingsFixture()
    {
        registerScreenHolders(registry_);
        registerSettingFields(registry_);
        // The registry is a plain member, not a heap object, so the QML engine must never delete
        // it.
        QQmlEngine::setObjectOwnership(&registry_, QQmlEngine::CppOwnership);
        subscription_
            = container_.listen(appSettingProvider, [this](const auto*, const auto&) { ++stores_; });
        themeSubscription_
            = container_.listen(themeSettingProvider, [this](const auto*, const auto&) { ++themeStores_; });
        global_.setDialogHost(&dialogs_);
        DiagnosticLogService::Options options {
            "com.example.app", recipient_.publicKeyBase64(), [](const QString&) {}};
        diagnostics_ = std::make_unique<DiagnosticLogService>(clock_, paths_, facts_, std::move(options));
        // The answer is looked up each time a dialog is asked for, so setSaveAnswer() works at any
        // moment before the save. Cancelled dialogs are counted as well.
        diagnostics_->setSaveDialog([this](QString, QString) -> QCoro::Task<std::optional<QString>> {
            ++saveDialogs_;
            if (saveAnswer_ == QLatin1String("save"))
                co_return root_.filePath(QStringLiteral("chosen.diag"));
            // The fixture never creates this folder, so writing the file there fails.
            if (saveAnswer_ == QLatin1String("fail"))
                co_return root_.filePath(QStringLiteral("missing-dir/out.diag"));
            // Any other answer, "cancel" included, means that no path was chosen.
            co_return std::nullopt;
        });
        tools_ = std::make_unique<ToolsActions>(
            ToolsServices {&global_, diagnostics_.get(), &windows_, root_.path()});
        QQmlEngine::setObjectOwnership(tools_.get(), QQmlEngine::CppOwnership);
    }

    QObject* registry() { return &registry_; }
    QObject* tools() { return tools_.get(); }

    // Stores of the application settings since the last reset.
    Q_INVOKABLE int stores() const { return stores_; }
    Q_INVOKABLE int themeStores() const { return themeStores_; }
    Q_INVOKABLE void reset()
    {
        container_.notifier(appSettingProvider)->setState(AppSettingProps {});
        container_.notifier(themeSettingProvider)->setState(ThemeProps {});
        container_.notifier(hotKeyActionsProvider)->setState({});
        // Cleared after the setState() calls above, since those may run the counting listeners.
        stores_ = 0;
        themeStores_ = 0;
        shell_.launches.clear();
        // Undoes refuseElevation(), which would otherwise carry over into the next test.
        shell_.runasResult = 42;
        windowsLog_.clear();
        dialogs_.notes.clear();
        saveAnswer_ = QStringLiteral("cancel");
        saveDialogs_ = 0;
        // Keeps savedHead() from reading a file that an earlier test saved.
        QFile::remove(root_.filePath(QStringLiteral("chosen.diag")));
    }
    // The current application settings stored as JSON without `key`, then read back as on
    // start-up.
    Q_INVOKABLE void storeAppSettingsWithout(const QString& key)
    {
        // Removing the key from the stored form leaves it to fromJson() to fill the gap, as with a
        // record saved without that field.
        Json json = toJson(container_.read(appSettingProvider));
        json.erase(key.toStdString());
        container_.notifier(appSettingProvider)->setState(AppSettingProps::fromJson(json));
    }
    Q_INVOKABLE void setDeveloperMode(bool on)
    {
        container_.notifier(appSettingProvider)->update([on](AppSettingProps props) {
            props.developerMode = on;
            return props;
        });
    }

    // The stored hotkey list as "action:key:modifier+modifier" texts.
    Q_INVOKABLE QStringList hotKeys()
    {
        QStringList out;
        for (const HotKeyAction& binding : *container_.read(hotKeyActionsProvider)) {
            QStringList modifiers;
            for (KeyboardModifier modifier : binding.modifiers)
                modifiers.append(fixtureName(enumName(modifier)));
            // A binding with key 65 and two modifiers gives "action:65:first+second"; one with
            // neither gives "action:null:". All three parts are filled in by one arg() call, so a
            // percent sign in a name is not taken for a placeholder.
            out.append(QStringLiteral("%1:%2:%3")
                           .arg(fixtureName(enumName(binding.action)),
                               binding.key ? QString::number(*binding.key) : QStringLiteral("null"),
                               modifiers.join(QLatin1Char('+'))));
        }
        return out;
    }

    Q_INVOKABLE void attachDialogHost(QObject* item) { dialogs_.attach(item); }
    Q_INVOKABLE QStringList notes() const { return dialogs_.notes; }

    // The loopback tool's launches as [program, arguments] and the lines Windows logged.
    Q_INVOKABLE QVariantList launches() const
    {
        QVariantList out;
        // Wrapping the pair in a QVariant keeps it as one entry, so QML reads the first launch's
        // arguments as launches()[0][1].
        for (const auto& [program, parameters] : shell_.launches)
            out.append(QVariant(QStringList {program, parameters}));
        return out;
    }
    Q_INVOKABLE QStringList windowsLog() const { return windowsLog_; }
    // Uses the same folder that tools_ was given, so the text can be compared with a recorded
    // launch.
    Q_INVOKABLE QString expectedLoopbackCommand() const { return loopbackToolCommand(root_.path()); }
    Q_INVOKABLE void refuseElevation() { shell_.runasResult = 5; }

    // "cancel", "save" or "fail" (a folder that does not exist).
    Q_INVOKABLE void setSaveAnswer(const QString& answer) { saveAnswer_ = answer; }
    Q_INVOKABLE int saveDialogs() const { return saveDialogs_; }
    // Gives an empty text when the file is missing or cannot be opened, which after a reset means
    // nothing has been saved.
    Q_INVOKABLE QString savedHead() const
    {
        QFile file(root_.filePath(QStringLiteral("chosen.diag")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(15)) : QString();
    }
    Q_INVOKABLE void addDiagnosticLine() { diagnostics_->info("Test", "a line"); }
    Q_INVOKABLE int diagnosticLines() const { return int(diagnostics_->lines().size()); }
    Q_INVOKABLE bool hasDiagnosticDirectory() const
    {
        return QDir(root_.filePath(QStringLiteral("home/diagnostic_logs"))).exists();
    }

private:
    // Declared first because paths_ is built from it; it is also destroyed last, so the folder
    // outlasts the services that use it.
    QTemporaryDir root_;
    ProviderContainer container_ {settingsStartSeeds()};
    HolderRegistry registry_ {container_};
    Subscription subscription_;
    Subscription themeSubscription_;
    int stores_ = 0;
    int themeStores_ = 0;

    FakeClock clock_;
    int ids_ = 0;
    // The generated ids count up from "1", which keeps them predictable within a run.
    AppPath paths_ {{root_.filePath(QStringLiteral("home")), root_.filePath(QStringLiteral("tmp")),
                        root_.filePath(QStringLiteral("downloads")), root_.path()},
        [this] { return std::to_string(++ids_); }};
    std::shared_ptr<testkit::FakeDiagnosticFacts> facts_ = std::make_shared<testkit::FakeDiagnosticFacts>();
    testkit::EnvelopeRecipient recipient_;
    std::unique_ptr<DiagnosticLogService> diagnostics_;
    QString saveAnswer_ = QStringLiteral("cancel");
    int saveDialogs_ = 0;

    // Declared before global_, which holds a pointer to it and so has to be destroyed first.
    FixtureDialogHost dialogs_;
    GlobalState global_ {[](const std::string&) {}};

    StandInWindowsShell shell_;
    NoServiceQuery query_;
    NoHelper helper_;
    QStringList windowsLog_;
    Windows windows_ {{shell_, query_, helper_, qtTimerSource(), paths_,
        [this](LogLevel, const std::string& text) { windowsLog_.append(QString::fromStdString(text)); }}};

    // Last member, so it is destroyed before the global state, log service and Windows object it
    // points to.
    std::unique_ptr<ToolsActions> tools_;
};

} // namespace

std::unique_ptr<quenzit::test::QmlTestSetup> quenzit::test::makeQmlTestSetup()
{
    return std::make_unique<quenzit::test::ContextFixtureSetup<SettingsFixture>>(
        QStringLiteral("SettingsFixture"));
}

#include "qml_setup.moc"
