// Escape and the back key never drop typed work, through the running client. In the narrow layout
// the settings rows grow into their pages (open containers), and the script list holds a navigator
// of its own for its editor; back from inside must reach the innermost page first, whatever the
// width is by then. At 400 wide, and with the pages opened at 400 and the window widened to 1280:
//   - the script editor with typed work asks before it leaves, by Escape, the back key and the
//     back arrow: the question is drawn over the editor, which stays until it is answered; Cancel
//     leaves without storing anything (a stored script keeps its old body), Confirm stores the
//     text under the name asked for and leaves;
//   - the editor without typed work leaves at once; then the list's selection goes, then the list;
//   - a list input page (the DNS default name servers) hands its edited entries back when left by
//     Escape: an entry deleted stays deleted, one typed in and added stays;
//   - the added rules with a rule selected: Escape empties the selection first, then leaves;
//   - the developer page, whose row goes as it turns developer mode off, closes by Escape;
// and once in Russian. The client's log holds no QML or Qt warning throughout.
#include "road_report.h"
#include "tour_session.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <deque>
#include <map>

#include <gtest/gtest.h>

namespace quenzit::road {
namespace {

const QString kProfile = QStringLiteral("profilePage");
const QString kTools = QStringLiteral("toolsPage");
const QString kAdvanced = QStringLiteral("advancedConfigView");
const QString kScripts = QStringLiteral("scriptsView");
const QString kEditor = QStringLiteral("editorPage");
const QString kDns = QStringLiteral("dnsView");
const QString kListPage = QStringLiteral("listInputPage");
const QString kEnglishQuestion = QStringLiteral("Do you want to save the changes?");

std::string text(const QString& value)
{
    return value.toStdString();
}

// How a user asks to leave the editor.
enum class Back { escape, backKey, arrow };

const char* backName(Back back)
{
    switch (back) {
    case Back::escape:
        return "Escape";
    case Back::backKey:
        return "the back key";
    case Back::arrow:
        return "the back arrow";
    }
    return "?";
}

class EscapeGuardsSession : public TourSession {
public:
    using TourSession::TourSession;

    std::optional<RoadFailure> run()
    {
        if (!home_.isValid())
            return RoadFailure {"start", "no temporary home folder"};
        std::vector<Step> steps {
            {"start with developer mode on, and sign in", [this] { return startSeeded(); }}};
        names_.clear();
        for (const std::vector<int>& widths : {std::vector<int> {400}, std::vector<int> {400, 1280}}) {
            const std::string at = widthsName(widths);
            names_.push_back(at + ": the script editor asks about typed work before any way back leaves it");
            steps.push_back({names_.back().c_str(), [this, widths] { return scriptCases(widths); }});
            names_.push_back(at + ": a list input page left by Escape keeps its edited entries");
            steps.push_back({names_.back().c_str(), [this, widths] { return listPageCase(widths); }});
            names_.push_back(at + ": the added rules' selection goes by Escape before the page");
            steps.push_back({names_.back().c_str(), [this, widths] { return addedRulesCase(widths); }});
        }
        steps.push_back({"400 wide: the developer page whose row went with developer mode closes by Escape",
            [this] { return rowGoneCase(); }});
        steps.push_back(
            {"in Russian, 400 wide: Escape from typed work asks", [this] { return inRussian(); }});
        return runSteps(steps, QStringLiteral("escape-guards-at-failure"));
    }

private:
    // Developer mode comes only from the stored settings: the first start finds it on.
    std::optional<std::string> startSeeded()
    {
        const QString folder = home_.filePath(QStringLiteral("data/Quenzit/Quenzit"));
        QFile preferences(folder + QStringLiteral("/preferences.json"));
        const QByteArray seeded
            = R"({"version": 2, "config": "{\"appSettingProps\": {\"developerMode\": true}}"})";
        if (!QDir().mkpath(folder) || !preferences.open(QIODevice::WriteOnly)
            || preferences.write(seeded) != seeded.size())
            return "cannot seed the settings in " + text(folder);
        preferences.close();
        return start();
    }

    // Developer mode as the stored settings hold it; nothing while they cannot be read.
    std::optional<bool> developerModeStored() const
    {
        QFile file(home_.filePath(QStringLiteral("data/Quenzit/Quenzit/preferences.json")));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QJsonValue config
            = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("config"));
        const QJsonObject settings = config.isString()
            ? QJsonDocument::fromJson(config.toString().toUtf8()).object()
            : config.toObject();
        const QJsonValue mode = settings.value(QStringLiteral("appSettingProps"))
                                    .toObject()
                                    .value(QStringLiteral("developerMode"));
        if (!mode.isBool())
            return std::nullopt;
        return mode.toBool();
    }

    static std::string widthsName(const std::vector<int>& widths)
    {
        std::string name;
        for (const int width : widths)
            name += (name.empty() ? "" : " to ") + std::to_string(width);
        return name + " wide";
    }

    // The stored scripts' bodies, by file name.
    std::map<QString, QByteArray> scriptFiles() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(home_.path(), {QStringLiteral("*.js")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/scripts/")))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files[QFileInfo(path).fileName()] = file.readAll();
        }
        return files;
    }

    // `name` is drawn on top at its middle: shown to the user, not covered by anything.
    bool drawnOnTop(const QString& name)
    {
        const auto rect = rectOf(name);
        if (!rect)
            return false;
        const QJsonArray names
            = call({{QStringLiteral("op"), QStringLiteral("pick")}, {QStringLiteral("x"), rect->center().x()},
                       {QStringLiteral("y"), rect->center().y()}})
                  .value(QStringLiteral("names"))
                  .toArray();
        return names.contains(name);
    }

    // Asks to leave the page shown once, by `back`.
    std::optional<std::string> askBack(Back back)
    {
        switch (back) {
        case Back::escape:
            return keyPress(QStringLiteral("Escape"));
        case Back::backKey:
            return keyPress(QStringLiteral("Back"));
        case Back::arrow:
            return pressBack(kEditor, Way::arrow, {});
        }
        return std::nullopt;
    }

    // Down the way in: the user centre, the tools page, Advanced configuration.
    std::optional<std::string> toAdvanced()
    {
        if (auto failure = openTools())
            return failure;
        return open(kTools, {QStringLiteral("AdvancedConfigItem"), kAdvanced});
    }

    // Back from Advanced configuration to the user centre, one Escape a page.
    std::optional<std::string> outOfAdvanced() { return escapeThrough({kAdvanced, kTools, kProfile}); }

    // A change of width with `page` open: it stays on top.
    std::optional<std::string> widen(const std::vector<int>& widths, const QString& page)
    {
        for (std::size_t i = 1; i < widths.size(); ++i) {
            if (auto failure = resize(widths[i], 800))
                return failure;
            if (auto failure = onTop(page))
                return "after the change to " + std::to_string(widths[i]) + " wide: " + *failure;
        }
        return std::nullopt;
    }

    // Types one letter into the editor's code; its save control then comes alive.
    std::optional<std::string> typeInEditor(const QString& letter)
    {
        // The text item runs far wider than its view: pressed near its start, on the text, once the
        // press would reach it (the page may still come in), and typed into once.
        if (auto failure = type(QStringLiteral("codeEditor"), letter, QJsonArray {0.002, 0.5}))
            return failure;
        if (!eventually([&] { return read(kEditor, QStringLiteral("canSave")).toBool(); }))
            return std::string("typing into the script editor changed nothing");
        return std::nullopt;
    }

    // With typed work in the editor, `back` asks "save the changes?" over the editor, which
    // stays while the question is open. The question's text.
    std::optional<std::string> asksOverEditor(Back back, QString* question = nullptr)
    {
        const std::string by = std::string(backName(back)) + " from typed work";
        if (auto failure = askBack(back))
            return failure;
        if (!eventually([&] { return drawnOnTop(QStringLiteral("cancelButton")); }))
            return by + " asks nothing: no question is drawn on top (at " + std::to_string(width_) + " wide)";
        if (!shown(kEditor))
            return by + " left the editor before the answer";
        if (!shown(kScripts))
            return by + " left the script list before the answer";
        if (question)
            *question = read(QStringLiteral("messageText"), QStringLiteral("text")).toString();
        return std::nullopt;
    }

    // The script list's row titled `label`, or empty.
    QString rowOf(const QString& label)
    {
        for (int i = 0; i < 10; ++i) {
            const QString row = QStringLiteral("scriptRow%1").arg(i);
            if (!shown(row))
                break;
            if (read(row, QStringLiteral("title")).toString() == label)
                return row;
        }
        return {};
    }

    std::optional<std::string> scriptCases(const std::vector<int>& widths)
    {
        const std::string at = widthsName(widths) + ": ";
        const QString label = QStringLiteral("kept%1").arg(widths.back());
        if (auto failure = resize(widths.front(), 800))
            return failure;
        if (auto failure = toAdvanced())
            return at + *failure;
        if (auto failure = open(kAdvanced, {QStringLiteral("script"), kScripts}))
            return at + *failure;
        if (auto failure = widen(widths, kScripts))
            return at + *failure;

        // A new script, typed into, left by Escape: asked; Cancel leaves, nothing stored.
        auto before = scriptFiles();
        if (auto failure = open(kScripts, {QStringLiteral("addButton"), kEditor}))
            return at + *failure;
        if (auto failure = typeInEditor(QStringLiteral("x")))
            return at + *failure;
        if (auto failure = asksOverEditor(Back::escape))
            return at + *failure;
        if (auto failure = press(QStringLiteral("cancelButton")))
            return failure;
        if (auto failure = gone(kEditor, "once its changes were dropped"))
            return at + "Escape, Cancel: " + *failure;
        if (auto failure = onTop(kScripts))
            return at + "Escape, Cancel: " + *failure;
        if (scriptFiles() != before)
            return at + "Escape, Cancel: a script was stored";

        // Again, left by the back key: Confirm asks for a name and stores the typed text.
        if (auto failure = open(kScripts, {QStringLiteral("addButton"), kEditor}))
            return at + *failure;
        if (auto failure = typeInEditor(QStringLiteral("x")))
            return at + *failure;
        if (auto failure = asksOverEditor(Back::backKey))
            return at + *failure;
        if (auto failure = press(QStringLiteral("confirmButton")))
            return failure;
        if (auto failure = waitShown(QStringLiteral("inputField")))
            return at + "the back key, Confirm: no name is asked for: " + *failure;
        if (auto failure = type(QStringLiteral("inputField"), label))
            return failure;
        if (auto failure = press(QStringLiteral("submitButton")))
            return failure;
        if (auto failure = gone(kEditor, "once its text was stored"))
            return at + "the back key, Confirm: " + *failure;
        QString storedFile;
        QByteArray storedBody;
        const bool stored = eventually([&] {
            for (const auto& [file, body] : scriptFiles()) {
                if (before.count(file) == 0) {
                    storedFile = file;
                    storedBody = body;
                }
            }
            return !storedFile.isEmpty() && storedBody.contains('x') && !rowOf(label).isEmpty();
        });
        if (!stored)
            return at + "the back key, Confirm: the typed text is not stored as \"" + text(label)
                + "\" (file \"" + text(storedFile) + "\": \"" + storedBody.toStdString() + "\")";

        // The stored script, typed into, left by the back arrow: asked; Cancel keeps its old body.
        if (auto failure = press(rowOf(label)))
            return failure;
        if (auto failure = open(kScripts, {QStringLiteral("editButton"), kEditor}))
            return at + *failure;
        if (auto failure = typeInEditor(QStringLiteral("z")))
            return at + *failure;
        if (auto failure = asksOverEditor(widths.size() > 1 ? Back::arrow : Back::escape))
            return at + "the stored script: " + *failure;
        if (auto failure = press(QStringLiteral("cancelButton")))
            return failure;
        if (auto failure = gone(kEditor, "once its changes were dropped"))
            return at + "the stored script, Cancel: " + *failure;
        if (scriptFiles()[storedFile] != storedBody)
            return at + "the stored script, Cancel: its body changed to \""
                + scriptFiles()[storedFile].toStdString() + "\"";

        // Untouched, the editor leaves at once by Escape; the next one empties the selection, the
        // one after leaves the list.
        if (auto failure = open(kScripts, {QStringLiteral("editButton"), kEditor}))
            return at + *failure;
        if (auto failure = keyPress(QStringLiteral("Escape")))
            return failure;
        if (auto failure = gone(kEditor, "after Escape without typed work"))
            return at + *failure;
        if (shown(QStringLiteral("cancelButton")))
            return at + "Escape without typed work asked a question";
        if (auto failure = onTop(kScripts))
            return at + "Escape without typed work: " + *failure;
        if (!eventually([&] { return shown(QStringLiteral("editButton")); }))
            return at + "the script is no longer selected after its editor closed";
        if (auto failure = keyPress(QStringLiteral("Escape")))
            return failure;
        if (!eventually([&] { return shown(QStringLiteral("addButton")); }))
            return at + "Escape over a selected script does not empty the selection";
        if (!shown(kScripts))
            return at + "Escape over a selected script left the list";
        if (auto failure = escapeThrough({kScripts, kAdvanced, kTools, kProfile}))
            return at + *failure;
        return newWarnings("in the script editor at " + widthsName(widths));
    }

    // Leaves the list page by Escape and opens it again from the DNS page.
    std::optional<std::string> leaveAndReopen(const std::string& what)
    {
        if (auto failure = leave(kListPage, Way::escape, kDns, {}))
            return what + ": " + *failure;
        if (auto failure = onTop(kDns))
            return what + ", Escape: " + *failure;
        if (!reveal(QStringLiteral("DefaultNameserverItem")))
            return what + ": the DNS page shows no default name server row";
        if (auto failure = open(kDns, {QStringLiteral("DefaultNameserverItem"), kListPage}))
            return what + ": " + *failure;
        return std::nullopt;
    }

    std::optional<std::string> listPageCase(const std::vector<int>& widths)
    {
        const std::string at = widthsName(widths) + ": ";
        if (auto failure = resize(widths.front(), 800))
            return failure;
        if (auto failure = toAdvanced())
            return at + *failure;
        if (auto failure = open(kAdvanced, {QStringLiteral("dns"), kDns}))
            return at + *failure;
        if (!reveal(QStringLiteral("DefaultNameserverItem")))
            return at + "the DNS page shows no default name server row";
        if (auto failure = open(kDns, {QStringLiteral("DefaultNameserverItem"), kListPage}))
            return at + *failure;
        if (auto failure = widen(widths, kListPage))
            return at + *failure;
        if (!eventually([&] { return shown(QStringLiteral("entry0")); }))
            return at + "the default name servers' list is empty to begin with";
        if (auto failure = deleteFirstEntry())
            return at + *failure;
        if (auto failure = leaveAndReopen("the entry deleted"))
            return at + *failure;
        if (!eventually([&] { return shown(QStringLiteral("nullStatusLabel")); }))
            return at + "the entry deleted, then Escape: the entry is back, the deletion was dropped";
        // An entry typed in and added is kept by Escape too.
        const QString server = QStringLiteral("9.9.9.%1").arg(widths.back() % 250);
        if (auto failure = press(QStringLiteral("addButton")))
            return failure;
        if (auto failure = waitShown(QStringLiteral("valueField")))
            return at + "adding asks for no value: " + *failure;
        if (auto failure = type(QStringLiteral("valueField"), server))
            return failure;
        if (auto failure = press(QStringLiteral("confirmButton")))
            return failure;
        if (auto failure = gone(QStringLiteral("valueField"), "once the value was added"))
            return at + *failure;
        if (!eventually([&] { return shown(QStringLiteral("entry0")); }))
            return at + "the value added is not listed";
        if (auto failure = leaveAndReopen("an entry added"))
            return at + *failure;
        QString listed;
        if (!eventually([&] {
                listed = read(QStringLiteral("entry0"), QStringLiteral("title")).toString();
                return listed == server;
            }))
            return at + "an entry added, then Escape: the list holds \"" + text(listed) + "\", not \""
                + text(server) + "\"";
        if (auto failure = escapeThrough({kListPage, kDns, kAdvanced, kTools, kProfile}))
            return at + *failure;
        return newWarnings("in the list input page at " + widthsName(widths));
    }

    std::optional<std::string> addedRulesCase(const std::vector<int>& widths)
    {
        const std::string at = widthsName(widths) + ": ";
        const QString rules = QStringLiteral("addedRulesView");
        if (auto failure = resize(widths.front(), 800))
            return failure;
        if (auto failure = toAdvanced())
            return at + *failure;
        if (auto failure = open(kAdvanced, {QStringLiteral("addedRules"), rules}))
            return at + *failure;
        if (auto failure = widen(widths, rules))
            return at + *failure;
        // A rule added through the rule dialog, then selected by its check box.
        if (auto failure = press(QStringLiteral("addButton")))
            return failure;
        if (auto failure = waitShown(QStringLiteral("ruleContentField")))
            return at + "Add opens no rule dialog: " + *failure;
        if (auto failure
            = type(QStringLiteral("ruleContentField"), QStringLiteral("w%1.example").arg(widths.back())))
            return failure;
        if (auto failure = press(QStringLiteral("targetMenuButton")))
            return failure;
        if (auto failure = waitShown(QStringLiteral("targetEntry_DIRECT")))
            return at + "the target drop-down does not open: " + *failure;
        if (auto failure = press(QStringLiteral("targetEntry_DIRECT")))
            return failure;
        if (auto failure = gone(QStringLiteral("targetEntry_DIRECT"), "once a target was chosen"))
            return at + *failure;
        if (auto failure = press(QStringLiteral("confirmButton")))
            return failure;
        if (auto failure = gone(QStringLiteral("ruleContentField"), "once the rule was confirmed"))
            return at + *failure;
        // The new rule slides in first and moves the others down: a press while the rows still
        // move lands on whichever row passes under it.
        QJsonObject lastPlace;
        if (!eventually([&] {
                QJsonObject place = call({{QStringLiteral("op"), QStringLiteral("find")},
                    {QStringLiteral("name"), QStringLiteral("rowCheckBox")}});
                const bool still = place.value(QStringLiteral("found")).toBool() && place == lastPlace;
                lastPlace = place;
                return still;
            }))
            return at + "the rules never stop moving";
        if (auto failure = press(QStringLiteral("rowCheckBox")))
            return failure;
        if (!eventually([&] { return shown(QStringLiteral("selectAllButton")); }))
            return at + "the rule's check box selects nothing";
        if (auto failure = keyPress(QStringLiteral("Escape")))
            return failure;
        if (!eventually([&] { return shown(QStringLiteral("addButton")); }))
            return at + "Escape over a selected rule does not empty the selection";
        if (auto failure = onTop(rules))
            return at + "Escape over a selected rule left the page: " + *failure;
        if (auto failure = escapeThrough({rules, kAdvanced, kTools, kProfile}))
            return at + *failure;
        return newWarnings("in the added rules at " + widthsName(widths));
    }

    // The developer row shows only while developer mode is on, and its page turns it off: the row
    // goes while the page it grew into is open. Escape still closes the page, with nothing in the
    // log, and the tools page shows without the row.
    std::optional<std::string> rowGoneCase()
    {
        const QString developer = QStringLiteral("developerView");
        if (auto failure = resize(400, 800))
            return failure;
        if (auto failure = openTools())
            return failure;
        if (!reveal(QStringLiteral("DeveloperItem")))
            return std::string("developer mode is on, but the tools page shows no developer row");
        if (auto failure = open(kTools, {QStringLiteral("DeveloperItem"), developer}))
            return failure;
        if (auto failure = press(QStringLiteral("developerModeItem")))
            return failure;
        // The row goes under the page as the setting changes, before the settings are saved.
        if (!eventually([&] { return developerModeStored() == false; }))
            return std::string("the developer page's switch does not turn developer mode off");
        if (auto failure = leave(developer, Way::escape, kTools, {}))
            return "developer mode switched off: " + *failure;
        if (auto failure = onTop(kTools))
            return "developer mode switched off, then Escape: " + *failure;
        if (!eventually([&] { return !reveal(QStringLiteral("DeveloperItem")); }))
            return std::string("developer mode switched off, and the tools page still shows its row");
        if (auto failure = leave(kTools, Way::escape, kProfile, {}))
            return failure;
        return newWarnings("closing the page whose row went");
    }

    std::optional<std::string> inRussian()
    {
        // The language is chosen on the tools page; the options: the default, then en, ja, ru and
        // zh_CN.
        if (auto failure = resize(1280, 800))
            return failure;
        if (auto failure = openTools())
            return failure;
        if (auto failure = press(QStringLiteral("LocaleItem")))
            return failure;
        const QString russian = QStringLiteral("option3");
        if (auto failure = waitShown(russian))
            return "the language row opens no choice: " + *failure;
        if (auto failure = press(russian))
            return failure;
        if (auto failure = gone(russian, "after choosing Russian"))
            return failure;
        if (auto failure = leave(kTools, Way::arrow, kProfile, {}))
            return failure;
        if (auto failure = resize(400, 800))
            return failure;
        if (auto failure = toAdvanced())
            return failure;
        if (auto failure = open(kAdvanced, {QStringLiteral("script"), kScripts}))
            return failure;
        const auto before = scriptFiles();
        if (auto failure = open(kScripts, {QStringLiteral("addButton"), kEditor}))
            return failure;
        if (auto failure = typeInEditor(QStringLiteral("x")))
            return failure;
        QString question;
        if (auto failure = asksOverEditor(Back::escape, &question))
            return failure;
        if (question.isEmpty() || question == kEnglishQuestion)
            return "the question is not in Russian: \"" + text(question) + "\"";
        if (auto failure = press(QStringLiteral("cancelButton")))
            return failure;
        if (auto failure = gone(kEditor, "once its changes were dropped"))
            return failure;
        if (scriptFiles() != before)
            return std::string("Cancel stored a script");
        if (auto failure = escapeThrough({kScripts, kAdvanced, kTools, kProfile}))
            return failure;
        return newWarnings("in Russian");
    }

    // The steps' names, in place as long as the steps run.
    std::deque<std::string> names_;
};

} // namespace
} // namespace quenzit::road

TEST(EscapeGuards, EscapeAndBackAskThePageWithTypedWorkAtEveryWidth)
{
    const QString shots = QDir::current().filePath(QStringLiteral("escape-guards-shots"));
    QDir(shots).removeRecursively();
    quenzit::road::EscapeGuardsSession session({QStringLiteral(QUENZIT_ROAD_RUNNER),
        QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), shots, QString(), 1280, 800});
    quenzit::road::reportRoadRun(session, session.run(), QStringLiteral("escape-guards"));
}
