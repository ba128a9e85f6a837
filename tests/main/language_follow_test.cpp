// The app's wiring of the language setting: `L10n` and the tray menu switch together while the
// app runs.
#include "app_shell_fixture.h"

#include "application/localization_bridge.h"
#include "common/system/clipboard_writer.h"
#include "l10n/current_app_localizations.h"
#include "l10n/locale_value.h"
#include "main/language_follow.h"
#include "manager/tray_manager.h"

namespace quenzit::test {
namespace {

// Stands in for the clipboard that TrayManager requires and drops what is written, so the test
// leaves the system clipboard alone.
class NoClipboard final : public ClipboardWriter {
public:
    void setText(const QString&) override { }
};

class LanguageFollow : public ShellFixture {
protected:
    // The order matters: the manager goes first, while the state and the tray service it was given
    // still exist, then the language is reset, and the base class takes down the shell last.
    void TearDown() override
    {
        manager.reset();
        resetLocalizationState();
        ShellFixture::TearDown();
    }
    // The tray's menu labels as drawn last.
    std::vector<std::string> labels() const
    {
        // Separators are left out, so the first and last results are the outermost entries that
        // carry a label.
        std::vector<std::string> result;
        for (const auto& entry : service.menu())
            if (entry.kind != TrayMenuEntry::Kind::separator)
                result.push_back(entry.label.toStdString());
        return result;
    }

    // `tray` is bound to `service` and must be declared after it. The manager comes last, so it
    // would also be destroyed first.
    RecordingTrayService service;
    Tray tray {service};
    NoClipboard clipboard;
    std::unique_ptr<TrayManager> manager;
};

TEST_F(LanguageFollow, ALanguageChangeWhileRunningSwitchesL10nAndTheTrayMenu)
{
    resetLocalizationState();
    AppLocalizations::load(LocaleValue {QStringLiteral("en"), std::nullopt, std::nullopt});
    // The tray is put in place before the container is created from the shell.
    shell.tray = &tray;
    createShellContainer();
    // In the app's order: the language follows its setting before the tray listens.
    const Subscription following = followLanguageSetting(state());
    manager = std::make_unique<TrayManager>(TrayManager::Collaborators {state(), service, clipboard, [] {}});
    system()->updateTray();
    LocalizationBridge& l10n = *LocalizationBridge::instance();

    struct Case {
        std::optional<std::string> setting;
        const char* localeName;
        const char* confirm;
        const char* show;
        const char* exit;
    };
    // The app starts in English, so "en" stands third and each step is a real change from the one
    // before.
    const Case cases[] {
        {"ru", "ru", "Подтвердить", "Показать", "Выход"},
        {"zh_CN", "zh_CN", "确定", "显示", "退出"},
        {"en", "en", "Confirm", "Show", "Exit"},
        {"ja", "ja", "確認", "表示", "終了"},
    };
    for (const Case& c : cases) {
        const std::string name = *c.setting;
        // Nothing is awaited between this update and the checks, so the setting, the texts and the
        // redrawn menu must all have changed by the time it returns.
        state().notifier(appSettingProvider)->update([&](AppSettingProps props) {
            props.locale = c.setting;
            return props;
        });
        EXPECT_EQ(l10n.localeSetting().toStdString(), name);
        EXPECT_EQ(l10n.localeName().toStdString(), c.localeName) << name;
        EXPECT_EQ(l10n.text(QStringLiteral("confirm")).toStdString(), c.confirm) << name;
        const std::vector<std::string> drawn = labels();
        // Stops here on an empty menu, since front() and back() need at least one label.
        ASSERT_FALSE(drawn.empty()) << name;
        EXPECT_EQ(drawn.front(), c.show) << name;
        EXPECT_EQ(drawn.back(), c.exit) << name;
    }
}

} // namespace
} // namespace quenzit::test
