/*
 * Walks a running client through its screens as a user would and stops at the first thing that is
 * not as expected. tour() hands a fixed table of steps to runSteps(); a step, like the helpers it
 * is built from, returns an empty optional on success or a sentence about the failure, which
 * callers pass up, often with words of their own put in front. Presses, keys and questions go out
 * as small JSON commands, and what should happen next is mostly polled for with eventually(). The
 * steps share one client, so the window width, the theme and the signed-in state carry over from
 * one step to the next. wide_, width_, checkDark_ and warningsSeen_ mirror that state for the
 * helpers and have to be kept in step with it.
 */
#include "tour_session.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace quenzit::road {

namespace {

// Failure texts are std::string while names and replies are QString. The conversion yields UTF-8,
// so labels in any script come through whole.
std::string tourText(const QString& text)
{
    return text.toStdString();
}

// A dark page: its content, as drawn, averages below this brightness (a light page sits near 1,
// the dark palettes near 0.1 even with their cards and texts).
constexpr double kDarkLuma = 0.35;

// The large text scale, and the smallest size a view gives a text (the side bar's second lines):
// at that scale no text is drawn smaller than this size scaled.
constexpr int kLargeTextPercent = 140;
constexpr int kSmallestTextSize = 10;

} // namespace

// The words are written to follow "by" in a failure sentence, as in "leaving the page by Escape".
// The switch has no default label, so a compiler that checks enum switches can point at a way
// added without its words.
const char* TourSession::wayName(Way way)
{
    switch (way) {
    case Way::arrow:
        return "the back arrow";
    case Way::escape:
        return "Escape";
    case Way::altLeft:
        return "Alt+Left";
    case Way::mouseBack:
        return "the mouse's back button";
    case Way::navigation:
        return "the navigation entry";
    }
    // Reached only by a value that none of the cases covers; it keeps the function returning a
    // usable string.
    return "?";
}

// Keeps the matching lines in the order they were printed. The pattern is searched anywhere in a
// line, so a line that matched still matches when more text is appended to it. The count therefore
// cannot shrink while output is only appended, and newWarnings() relies on that.
QStringList TourSession::warningLines(const QByteArray& output)
{
    // What Qt and the QML engine print when something is wrong: a warning with a QML file's
    // place, script errors, binding loops, popups without a window, writes the holders refuse,
    // cyclic singletons, timers on the wrong thread, and holders a screen asks for that are not
    // open to screens (the screen then shows nothing of them).
    static const QRegularExpression warning(QStringLiteral(
        "\\.qml:\\d+|\\bqml:|TypeError|ReferenceError|Binding loop|binding loop|cannot find any window|"
        "is read-only|Cyclic dependency|QObject::startTimer|Timers can only be used|QQmlComponent|"
        "QQmlApplicationEngine failed|Unable to assign|Cannot assign|QML \\w+: |QObject::connect|"
        "QObject::setParent|Could not|Failed to|is open to screens|takes no key"));
    // The match is case-sensitive, hence both spellings of the binding loop in the pattern. One
    // hit is enough: "Page.qml:12: TypeError" already matches on the file's place, and the line is
    // added once however many alternatives fit.
    QStringList lines;
    for (const QByteArray& line : output.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (warning.match(text).hasMatch())
            lines << text;
    }
    return lines;
}

// Each table row pairs the name of a step with the method that runs it. The result is empty when
// the whole tour went through, otherwise it names what failed.
std::optional<RoadFailure> TourSession::tour()
{
    // Looked at before anything is started, because the client's data lies below this folder;
    // controllerAccess() reads the generated configuration from there.
    if (!home_.isValid())
        return RoadFailure {"start", "no temporary home folder"};
    // Turns a pointer to a member function into a callable without arguments, the form the table
    // holds. The callable keeps this, so it must not outlive the session.
    const auto step = [this](std::optional<std::string> (TourSession::*run)()) {
        return [this, run] { return (this->*run)(); };
    };
    // The order is part of the test. Signing in comes first, and signing out last because it ends
    // on the sign-in page. From the dark theme step on, checkDark_ is set and the pages opened are
    // also measured for brightness. narrowToWide() sets no width before its first pages and counts
    // on narrowTour() having left the window 400 wide. A new step has to fit the width, theme and
    // page it finds, and leave a state the next one can start from.
    return runSteps(
        {
            {"start and sign in", step(&TourSession::start)},
            {"1280 wide: every page in and out by each way back", step(&TourSession::wideTour)},
            {"1280 wide: the override page and its lists", step(&TourSession::overridePage)},
            {"1280 wide: the popups the controllers open", step(&TourSession::controllerPopups)},
            {"1280 wide: the external controller's address and secret", step(&TourSession::controllerAccess)},
            {"1280 wide: a ticket's conversation steps back to the list, a tooltip holds nothing",
                step(&TourSession::ticketSteps)},
            {"1280 wide: the script editor asks about unsaved text on every way back",
                step(&TourSession::scriptEditorBack)},
            {"1280 wide: a dialog over a pushed page keeps back, Escape closes only the dialog",
                step(&TourSession::dialogOverPage)},
            {"dark theme: switched on the theme page, every page dark", step(&TourSession::darkTheme)},
            {"400 wide: every page in and out", step(&TourSession::narrowTour)},
            {"400 to 1280 wide with pages pushed", step(&TourSession::narrowToWide)},
            {"400 wide, a switch of the bottom bar, 1280 wide: the page fills the content area",
                step(&TourSession::narrowSwitchThenWide)},
            {"a page pushed deep after a change of width shows on top, Escape walks back one by one",
                step(&TourSession::deepPushAcrossWidths)},
            {"a side sheet open while the window narrows: at its edge, nothing left over the page",
                step(&TourSession::sideSheetNarrowed)},
            {"an emptied list page at 1280 and 400 wide: the picture centred, its text below",
                step(&TourSession::emptyInputPage)},
            {"the rule dialog's target drop-down closes with Escape, then the dialog",
                step(&TourSession::ruleTargetEscape)},
            {"text scale 140 %: one page of each family at 1280 and 400 wide, no text cut off",
                step(&TourSession::largeText)},
            {"sign out: its progress shows, then the sign-in page", step(&TourSession::signOut)},
        },
        QStringLiteral("tour-at-failure"));
}

// Brings the parts up in order: the account service, then the client, then the sign-in. The
// assignment to "methods" replaces that whole object in the kernel's script, so another scripted
// method belongs in the same literal. The 1500 ms set here are what signOut() needs at the very
// end of the tour.
std::optional<std::string> TourSession::start()
{
    // The kernel takes its time to stop the listener, so that the sign-out's progress stays up
    // long enough to be seen.
    kernelScript_[QStringLiteral("methods")]
        = QJsonObject {{QStringLiteral("stopListener"), QJsonObject {{QStringLiteral("delayMs"), 1500}}}};
    if (auto failure = startAccountService())
        return failure;
    if (auto failure = startApp())
        return failure;
    return signInAndApply();
}

// Use this rather than the base class's resize from the steps: it also records the width and the
// layout that entryName() and fillsContent() work from. It returns only once the bar of the new
// layout is shown, so a press that follows finds its entry.
std::optional<std::string> TourSession::resize(int width, int height)
{
    if (auto failure = ScreenSession::resize(width, height))
        return failure;
    // Exactly 600 still counts as narrow. The tour uses 400, which gives the bottom bar, and 1280,
    // which gives the side bar.
    wide_ = width > 600;
    width_ = width;
    // The layout follows the width: the side bar above 600, the bottom bar below.
    const QString bar = wide_ ? QStringLiteral("accelSideBar") : QStringLiteral("homeBottomBar");
    if (auto failure = waitShown(bar))
        return "at " + std::to_string(width) + " wide: " + *failure;
    return std::nullopt;
}

// The same destination has a different item name in each layout: "profile" becomes
// accelNavItem_profile when wide and destination_profile when narrow. The answer follows wide_, so
// it is right only after resize() has run for the current width.
QString TourSession::entryName(const QString& label) const
{
    return (wide_ ? QStringLiteral("accelNavItem_") : QStringLiteral("destination_")) + label;
}

// Waits until the item is no longer shown. The second argument finishes the sentence "is still
// shown ...", so it starts in lower case, as in "after Escape". An item that was never shown
// passes too; callers first make sure they saw it.
std::optional<std::string> TourSession::gone(const QString& name, const std::string& why)
{
    if (eventually([&] { return !shown(name); }))
        return std::nullopt;
    return "\"" + tourText(name) + "\" is still shown " + why;
}

// Presses a navigation entry and waits for its page. Pressing the entry returns to the entry's
// first page from any depth, so steps use this to reach a known place wherever the last one ended.
// It neither records a visit nor looks for warnings; a warning printed here is reported by the
// next newWarnings().
std::optional<std::string> TourSession::toEntry(const QString& label, const QString& page)
{
    if (auto failure = press(entryName(label)))
        return failure;
    if (!eventually([&] { return shown(page); }))
        return "the entry " + tourText(label) + " does not show its page";
    return dark(page);
}

// A key or the mouse's back button while a popup (the account's notice, also the one just
// closed) still fades out, or while a page still comes in, goes to what is leaving or coming, as
// it would for a user: they are given once the notice is closed and the window has settled.
std::optional<std::string> TourSession::settledPastTheNotice()
{
    if (auto failure = closeNotice())
        return failure;
    return waitSettled();
}

// The command names no item, so the key goes to whatever has the focus at that moment. That is why
// the notice is closed and the window settled first. An empty mods means the key alone; "alt" with
// "Left" gives Alt+Left.
std::optional<std::string> TourSession::keyPress(const QString& key, const QString& mods)
{
    if (auto failure = settledPastTheNotice())
        return failure;
    QJsonObject command {{QStringLiteral("op"), QStringLiteral("key")}, {QStringLiteral("key"), key}};
    // Left out of the command when empty, so a plain key is sent without any mention of modifiers.
    if (!mods.isEmpty())
        command[QStringLiteral("mods")] = mods;
    const QJsonObject reply = call(command);
    if (!reply.value(QStringLiteral("ok")).toBool())
        return "cannot press " + tourText(key) + ": "
            + tourText(reply.value(QStringLiteral("error")).toString());
    return std::nullopt;
}

// Waits in three stages: the item shown, the item free to be reached, then the tooltip itself. The
// tooltip is recognised by one name whichever item it belongs to, so no other tooltip should be up
// when this is called.
std::optional<std::string> TourSession::showToolTip(const QString& name)
{
    if (auto failure = waitShown(name))
        return failure;
    // Rested on once nothing lies over it and no page moves: a move made in a transition is lost.
    if (auto failure = waitPressable(name))
        return failure;
    // The reply is not looked at: a hover that did nothing comes out below as a missing tooltip.
    call({{QStringLiteral("op"), QStringLiteral("hover")}, {QStringLiteral("name"), name}});
    if (!eventually([&] { return shown(QStringLiteral("toolTipText")); }))
        return "resting on \"" + tourText(name) + "\" shows no tooltip";
    return std::nullopt;
}

// Does nothing until darkTheme() sets checkDark_, so open() and toEntry() can call it for every
// page in either theme. Afterwards it measures the page's own area first, then the strip along the
// top of the window.
std::optional<std::string> TourSession::dark(const QString& page)
{
    if (!checkDark_)
        return std::nullopt;
    // A reply without a number gives -1. Both users of the value test for it, since otherwise a
    // measurement that failed would look like a very dark page and pass.
    const auto luma = [&](int x, int y, int w, int h) {
        return call({{QStringLiteral("op"), QStringLiteral("luma")}, {QStringLiteral("x"), x},
                        {QStringLiteral("y"), y}, {QStringLiteral("w"), w}, {QStringLiteral("h"), h}})
            .value(QStringLiteral("value"))
            .toDouble(-1);
    };
    // Where the page lies once it has come to rest, after the theme's colours have run their
    // transitions: looked for again each time, as pages slide in the narrow view.
    double brightness = -1;
    // This and the brightness live outside the polled lambda so that they still hold the last
    // attempt's result afterwards. The two messages below use them to tell a page that is not
    // there from one that is too bright.
    bool found = false;
    const bool darkPage = eventually([&] {
        const QJsonObject where
            = call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), page}});
        found = where.value(QStringLiteral("found")).toBool();
        if (!found)
            return false;
        brightness = luma(where.value(QStringLiteral("x")).toInt(), where.value(QStringLiteral("y")).toInt(),
            where.value(QStringLiteral("w")).toInt(), where.value(QStringLiteral("h")).toInt());
        // The limit itself does not pass: with 0.35 as the threshold, a page at 0.10 is dark while
        // one at 0.35 or 0.90 is not.
        return brightness >= 0 && brightness < kDarkLuma;
    });
    if (!found)
        return "\"" + tourText(page) + "\" is not there to look at";
    if (!darkPage)
        return "\"" + tourText(page) + "\" is not dark in the dark theme: brightness "
            + std::to_string(brightness);
    // The top 40 pixels across the window, measured once and not polled, since the wait for the
    // page above has already given the colours time to change. It is measured apart because a dark
    // page says nothing about the title bar.
    const double titleBar = luma(0, 0, options_.width, 40);
    if (titleBar < 0 || titleBar >= kDarkLuma)
        return "the title bar is not dark in the dark theme: brightness " + std::to_string(titleBar);
    return std::nullopt;
}

// Goes from one page to a page pushed from it. The starting page has to be shown first, so a step
// that has lost its way fails here with the name of the page it expected. The page argument pairs
// the item to press with the item that proves the page is open.
std::optional<std::string> TourSession::open(const QString& from, const Page& page)
{
    if (auto failure = waitShown(from))
        return failure;
    // The entry is pressed only when the target is not shown yet, so asking for a page that is
    // already open is no error and presses nothing.
    if (!shown(page.page)) {
        if (auto failure = press(page.entry))
            return failure;
    }
    if (!eventually([&] { return shown(page.page); }))
        return "\"" + tourText(page.entry) + "\" does not open \"" + tourText(page.page) + "\"";
    // Recorded before the warnings are looked at, so the list of visits also holds the page whose
    // opening made the client warn.
    visits_ << page.page;
    if (auto failure = newWarnings("opening \"" + tourText(page.page) + "\""))
        return failure;
    return dark(page.page);
}

// Only gives the way back; it does not check where that leads. leave() adds those checks.
// scriptEditorBack() and dialogOverPage() call this directly because there the page must stay
// after the press. The label is read for Way::navigation alone, so the other ways may pass an
// empty one.
std::optional<std::string> TourSession::pressBack(const QString& page, Way way, const QString& label)
{
    std::optional<std::string> failure;
    switch (way) {
    case Way::arrow: {
        // The client pages' built bar names it appBarBack; the account pages' own bars pageBack
        // (the tickets page's ticketsBack, which leads from a ticket back to the list first).
        QString arrow;
        // The names are tried in this order and the first one shown is used. The result of the
        // wait is not needed: when no arrow turns up, the name stays empty, and that is what is
        // tested next.
        eventually([&] {
            for (const QString& name :
                {QStringLiteral("appBarBack"), QStringLiteral("pageBack"), QStringLiteral("ticketsBack")}) {
                if (shown(name)) {
                    arrow = name;
                    return true;
                }
            }
            return false;
        });
        if (arrow.isEmpty())
            return "\"" + tourText(page) + "\" shows no back arrow";
        failure = press(arrow);
        break;
    }
    case Way::escape:
        failure = keyPress(QStringLiteral("Escape"));
        break;
    case Way::altLeft:
        failure = keyPress(QStringLiteral("Left"), QStringLiteral("alt"));
        break;
    case Way::mouseBack: {
        // The assignment inside the condition is meant: the text has to stay in failure, so that
        // the common ending below puts the page and the way in front of it. The break leaves the
        // switch without sending the button.
        if ((failure = settledPastTheNotice()))
            break;
        // The mouse's back button has a command of its own and, like a key, names no item.
        // Anything but an explicit ok in the reply counts as a failure, a reply without that field
        // included.
        const QJsonObject reply = call({{QStringLiteral("op"), QStringLiteral("button")},
            {QStringLiteral("button"), QStringLiteral("back")}});
        if (!reply.value(QStringLiteral("ok")).toBool())
            failure = "the back button could not be pressed";
        break;
    }
    case Way::navigation:
        failure = press(entryName(label));
        break;
    }
    // Gives failures of the press itself their context, for example: leaving "ordersPage" by
    // Escape: cannot press Escape. A missing back arrow has returned earlier with its own
    // sentence.
    if (failure)
        return "leaving \"" + tourText(page) + "\" by " + wayName(way) + ": " + *failure;
    return std::nullopt;
}

// One full step back: press, wait until the page has gone, wait until the target shows, then look
// for warnings. The page's going is checked first because an item counts as shown even when
// another covers it, so waiting for the target alone could succeed with the old page still on top.
// With Way::navigation the target has to be the first page of the entry named by the label.
std::optional<std::string> TourSession::leave(
    const QString& page, Way way, const QString& to, const QString& label)
{
    if (auto failure = pressBack(page, way, label))
        return failure;
    if (auto stays = gone(page, std::string("after ") + wayName(way)))
        return stays;
    if (auto failure = waitShown(to))
        return "after leaving \"" + tourText(page) + "\" by " + wayName(way) + ": " + *failure;
    // Indented by two spaces, so that in the record it reads as belonging to the page that open()
    // wrote above it.
    visits_ << QStringLiteral("  left by %1").arg(QString::fromLatin1(wayName(way)));
    return newWarnings("after leaving \"" + tourText(page) + "\" by " + wayName(way));
}

// Reports only what was printed since the last call, using a running count of warning lines. With
// 3 seen and 5 lines now, mid(3) returns the last two and the count becomes 5. A warning that
// arrives late is blamed on whichever action asks next, so steps ask soon after each action and
// once more at their end.
std::optional<std::string> TourSession::newWarnings(const std::string& when)
{
    collectOutput();
    const QStringList lines = warningLines(appOutput_);
    if (lines.size() <= warningsSeen_)
        return std::nullopt;
    const QStringList fresh = lines.mid(warningsSeen_);
    // Moved forward before returning, so that the same lines are not reported a second time by a
    // later call.
    warningsSeen_ = lines.size();
    return "the client warned " + when + ":\n" + tourText(fresh.join(QLatin1Char('\n')));
}

// Always goes by way of the user centre's entry, which works from any page that has the navigation
// beside it. It ends on the tools page with the user centre right below it, the order that later
// steps back depend on.
std::optional<std::string> TourSession::openTools()
{
    if (auto failure = toEntry(QStringLiteral("profile"), QStringLiteral("profilePage")))
        return failure;
    return open(QStringLiteral("profilePage"), {QStringLiteral("supportTools"), QStringLiteral("toolsPage")});
}

// Sets the wide layout and then goes down three levels: 6 account pages by 5 ways back, 5 tools
// pages by 3, and 5 advanced pages by 3. Each round returns to the page it started from, because
// the next open() waits for that page before it presses anything.
std::optional<std::string> TourSession::wideTour()
{
    if (auto failure = resize(1280, 800))
        return failure;
    // Home comes last: pressed from the user centre, its page has to come in rather than being
    // there already.
    for (const auto& [label, page] :
        std::vector<std::pair<QString, QString>> {{QStringLiteral("plans"), QStringLiteral("plansPage")},
            {QStringLiteral("profile"), QStringLiteral("profilePage")},
            {QStringLiteral("home"), QStringLiteral("homePage")}}) {
        if (auto failure = toEntry(label, page))
            return failure;
    }
    // The user centre's pages, each left by every way back.
    const std::vector<Page> accountPages {
        {QStringLiteral("supportOrders"), QStringLiteral("ordersPage")},
        {QStringLiteral("supportTraffic"), QStringLiteral("trafficPage")},
        {QStringLiteral("supportTickets"), QStringLiteral("ticketsPage")},
        {QStringLiteral("supportWallet"), QStringLiteral("walletPage")},
        {QStringLiteral("supportInvite"), QStringLiteral("invitePage")},
        {QStringLiteral("supportTools"), QStringLiteral("toolsPage")},
    };
    const QString profile = QStringLiteral("profilePage");
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    // The ways are the inner loop, so a page is opened afresh for each of them and a failure names
    // both the page and the way.
    for (const Page& page : accountPages) {
        for (const Way way : {Way::arrow, Way::escape, Way::altLeft, Way::mouseBack, Way::navigation}) {
            if (auto failure = open(profile, page))
                return failure;
            if (auto failure = leave(page.page, way, profile, QStringLiteral("profile")))
                return failure;
        }
    }
    // The tools page's screens and the advanced ones below them, each by three ways back (the
    // side bar's entry goes back to the user centre, past the tools page).
    const std::vector<Page> toolsPages {
        {QStringLiteral("ThemeItem"), QStringLiteral("themeView")},
        {QStringLiteral("HotkeyItem"), QStringLiteral("hotKeyView")},
        {QStringLiteral("ConfigItem"), QStringLiteral("configView")},
        {QStringLiteral("SettingItem"), QStringLiteral("applicationSettingView")},
        {QStringLiteral("AdvancedConfigItem"), QStringLiteral("advancedConfigView")},
    };
    const std::vector<Page> advancedPages {
        {QStringLiteral("network"), QStringLiteral("networkView")},
        {QStringLiteral("dns"), QStringLiteral("dnsView")},
        {QStringLiteral("onDemand"), QStringLiteral("onDemandView")},
        {QStringLiteral("addedRules"), QStringLiteral("addedRulesView")},
        {QStringLiteral("script"), QStringLiteral("scriptsView")},
    };
    const QString tools = QStringLiteral("toolsPage");
    if (auto failure = openTools())
        return failure;
    for (const Page& page : toolsPages) {
        for (const Way way : {Way::arrow, Way::escape, Way::navigation}) {
            if (auto failure = open(tools, page))
                return failure;
            // The side bar's entry skips the tools page, so this branch expects the user centre
            // and then opens the tools page again. Without that, the next open() would wait in
            // vain for its starting page.
            if (way == Way::navigation) {
                if (auto failure = leave(page.page, way, profile, QStringLiteral("profile")))
                    return failure;
                if (auto failure = openTools())
                    return failure;
            } else if (auto failure = leave(page.page, way, tools, {})) {
                return failure;
            }
        }
    }
    // Takes the last row of the list above, so the advanced settings must stay last there. A row
    // added after it would send the next loop looking for its entries on the wrong page.
    const Page advanced = toolsPages.back();
    if (auto failure = open(tools, advanced))
        return failure;
    // The navigation entry is missing from these ways because it does not lead to the advanced
    // settings. It is tried once after the loop, from the deepest level.
    for (const Page& page : advancedPages) {
        for (const Way way : {Way::arrow, Way::escape, Way::altLeft}) {
            if (auto failure = open(advanced.page, page))
                return failure;
            if (auto failure = leave(page.page, way, advanced.page, {}))
                return failure;
        }
    }
    // A tap on the current entry goes back to its first page from any depth.
    if (auto failure = open(advanced.page, advancedPages.front()))
        return failure;
    // One tap has to undo three levels here: the network page, the advanced settings and the tools
    // page, ending on the user centre.
    if (auto failure = leave(advancedPages.front().page, Way::navigation, profile, QStringLiteral("profile")))
        return failure;
    // The user centre being shown does not prove that the pages between are gone, so the tools
    // page is asked about as well.
    return gone(tools, "after a tap on the user centre's entry");
}

// Covers the page's ways back, the two lists of its custom mode, and what happens on leaving it.
// The lists are reached from the custom mode, so that mode is chosen before them and the standard
// one after them.
std::optional<std::string> TourSession::overridePage()
{
    const QString profile = QStringLiteral("profilePage");
    const QString overwrite = QStringLiteral("overwritePage");
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    for (const Way way : {Way::arrow, Way::escape, Way::navigation}) {
        if (auto failure = open(profile, {QStringLiteral("supportOverwrite"), overwrite}))
            return failure;
        if (auto failure = leave(overwrite, way, profile, QStringLiteral("profile")))
            return failure;
    }
    // The custom mode's lists of proxy groups and rules, and back.
    if (auto failure = open(profile, {QStringLiteral("supportOverwrite"), overwrite}))
        return failure;
    // This press has to come before the loop below, whose two entries belong to the custom mode.
    // The mode stays chosen while the lists are opened and left.
    if (auto failure = press(QStringLiteral("modeCard_custom")))
        return failure;
    for (const Page& page :
        {Page {QStringLiteral("proxyGroupEntry"), QStringLiteral("customProxyGroupsPage")},
            Page {QStringLiteral("ruleEntry"), QStringLiteral("customRulesPage")}}) {
        for (const Way way : {Way::arrow, Way::escape}) {
            if (auto failure = open(overwrite, page))
                return failure;
            if (auto failure = leave(page.page, way, overwrite, {}))
                return failure;
        }
    }
    // The standard mode is chosen again before the page is left, so the profile is not left in the
    // custom mode for the steps that follow. sideSheetNarrowed() ends the same way.
    if (auto failure = press(QStringLiteral("modeCard_standard")))
        return failure;
    // Leaving the page applies the current profile once more: the configuration is generated
    // again, which starts with the kernel's reading of the profile.
    const auto readings = [&] { return kernelRequests().count("\"getConfig\""); };
    // Counted after the mode was switched back and right before leaving, so that requests from
    // earlier in the step do not satisfy the check. With 4 readings before, at least a fifth has
    // to appear once the page is left.
    const qsizetype before = readings();
    if (auto failure = leave(overwrite, Way::arrow, profile, {}))
        return failure;
    // Polled, because the page may be gone before the kernel is asked. The message gives the count
    // from before leaving, which is also the count after it when nothing was applied.
    if (!eventually([&] { return readings() > before; }))
        return "leaving the override page applied nothing: the kernel was asked " + std::to_string(before)
            + " times for the profile's configuration before and as often after";
    return std::nullopt;
}

// Goes through four ways to pay: the traffic reset, a plan, a pending order and a deposit. Each
// ends in the same waiting dialog, which is closed again without waiting for a payment to come
// through. The names of the dialog and of the confirmation's yes button are shared between them,
// so each popup must be gone before the next part begins.
std::optional<std::string> TourSession::controllerPopups()
{
    const QString profile = QStringLiteral("profilePage");
    // The traffic reset: the confirmation, the sheet, the payment waiting dialog.
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    if (auto failure = waitShown(QStringLiteral("resetTraffic")))
        return failure;
    if (auto failure = press(QStringLiteral("resetTraffic")))
        return failure;
    // The popups' waits put their own words in front of the failure, since a bare name such as
    // confirmYes would not tell which of the payments went wrong.
    if (auto failure = waitShown(QStringLiteral("confirmYes")))
        return "the traffic reset asks nothing: " + *failure;
    if (auto failure = press(QStringLiteral("confirmYes")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("resetPay")))
        return "the traffic reset shows no sheet: " + *failure;
    if (auto failure = press(QStringLiteral("resetPay")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("waitingStatus")))
        return "the traffic reset's payment shows no waiting dialog: " + *failure;
    if (auto failure = press(QStringLiteral("waitingClose")))
        return failure;
    // Needed before the next payment: the same item name is waited for again there, and a dialog
    // still on screen would be taken for the new one.
    if (auto failure = gone(QStringLiteral("waitingStatus"), "after closing the waiting dialog"))
        return failure;

    // A plan bought from the plan store: the purchase sheet, then the waiting dialog.
    if (auto failure = toEntry(QStringLiteral("plans"), QStringLiteral("plansPage")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("subscribeButton")))
        return failure;
    if (auto failure = press(QStringLiteral("subscribeButton")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("payButton")))
        return "the plan store shows no purchase sheet: " + *failure;
    if (auto failure = press(QStringLiteral("payButton")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("waitingStatus")))
        return "the purchase shows no waiting dialog: " + *failure;
    if (auto failure = press(QStringLiteral("waitingClose")))
        return failure;
    if (auto failure = gone(QStringLiteral("waitingStatus"), "after closing the waiting dialog"))
        return failure;

    // A pending order paid from the orders page.
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    // The purchase above ended on the plan store, so the user centre was opened again just before;
    // open() would otherwise not find its starting page.
    if (auto failure = open(profile, {QStringLiteral("supportOrders"), QStringLiteral("ordersPage")}))
        return failure;
    if (auto failure = waitShown(QStringLiteral("payOrder")))
        return failure;
    if (auto failure = press(QStringLiteral("payOrder")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("methodConfirm")))
        return "the order shows no payment methods: " + *failure;
    if (auto failure = press(QStringLiteral("methodConfirm")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("waitingStatus")))
        return "the order's payment shows no waiting dialog: " + *failure;
    if (auto failure = press(QStringLiteral("waitingClose")))
        return failure;
    if (auto failure = gone(QStringLiteral("waitingStatus"), "after closing the waiting dialog"))
        return failure;
    // Left by the arrow so that the user centre is showing when the wallet is opened from it.
    if (auto failure = leave(QStringLiteral("ordersPage"), Way::arrow, profile, {}))
        return failure;

    // A deposit from the wallet: its order page, then the waiting dialog.
    if (auto failure = open(profile, {QStringLiteral("supportWallet"), QStringLiteral("walletPage")}))
        return failure;
    if (auto failure = waitShown(QStringLiteral("preset0")))
        return failure;
    if (auto failure = press(QStringLiteral("preset0")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("confirmYes")))
        return "the deposit asks nothing: " + *failure;
    if (auto failure = press(QStringLiteral("confirmYes")))
        return failure;
    // Unlike the other payments, the deposit goes on to a page of its own, over the wallet.
    // Closing the waiting dialog therefore leaves two pages to go back through, and the step ends
    // with the navigation entry, which passes both at once.
    if (auto failure = waitShown(QStringLiteral("depositOrderPage")))
        return "the deposit shows no order page: " + *failure;
    if (auto failure = waitShown(QStringLiteral("payNow")))
        return failure;
    if (auto failure = press(QStringLiteral("payNow")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("waitingStatus")))
        return "the deposit's payment shows no waiting dialog: " + *failure;
    if (auto failure = press(QStringLiteral("waitingClose")))
        return failure;
    if (auto failure = gone(QStringLiteral("waitingStatus"), "after closing the waiting dialog"))
        return failure;
    // Back to the user centre, past the wallet.
    return leave(QStringLiteral("depositOrderPage"), Way::navigation, profile, QStringLiteral("profile"));
}

// The basic configuration's controller switch, on: the row tells where the controller listens and
// the secret of the configuration the kernel was given, masked until asked for and copied whole;
// off again, it tells nothing.
std::optional<std::string> TourSession::controllerAccess()
{
    const QString tools = QStringLiteral("toolsPage");
    const QString config = QStringLiteral("configView");
    const QString row = QStringLiteral("ExternalControllerItem");
    const QString secret = QStringLiteral("externalControllerSecret");
    if (auto failure = openTools())
        return failure;
    if (auto failure = open(tools, {QStringLiteral("ConfigItem"), config}))
        return failure;
    // The row works as a switch: this press turns the controller on and the one near the end turns
    // it off. The step expects to find it off, otherwise the secret would disappear here instead
    // of showing.
    if (auto failure = press(row))
        return failure;
    if (auto failure = waitShown(secret))
        return "the controller switched on shows no secret: " + *failure;
    const QString address
        = read(QStringLiteral("externalControllerAddress"), QStringLiteral("text")).toString();
    if (address != QStringLiteral("127.0.0.1:9090"))
        return "the controller's address reads \"" + tourText(address) + "\"";
    // Read before the reveal button is pressed, because this text is what the wait below compares
    // with to notice the change.
    const QString masked = read(secret, QStringLiteral("text")).toString();
    if (auto failure = press(QStringLiteral("revealSecretButton")))
        return failure;
    QString revealed;
    // The result of the wait is dropped on purpose. If the text never changes, revealed equals
    // masked, and the check below fails because masked then contains the first eight characters of
    // revealed.
    eventually([&] {
        revealed = read(secret, QStringLiteral("text")).toString();
        return revealed != masked;
    });
    QFile file(home_.filePath(QStringLiteral("data/Quenzit/Quenzit/config.yaml")));
    // A file that cannot be opened gives an empty text, which contains no secret line, so it ends
    // in the failure below and not in a pass.
    const QByteArray generated = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Three demands on the text shown: it is 64 characters long, its first eight characters did
    // not appear while it was masked, and it stands in the configuration. The line breaks around
    // the searched line make it a whole unindented one, so a nested key or a longer value does not
    // count as a match.
    if (revealed.size() != 64 || masked.contains(revealed.left(8))
        || !generated.contains("\nsecret: \"" + revealed.toUtf8() + "\"\n"))
        return "the secret shown (\"" + tourText(masked) + "\", then \"" + tourText(revealed)
            + "\") is not the configuration's:\n" + generated.toStdString();
    if (auto failure = press(QStringLiteral("copySecretButton")))
        return failure;
    // The catalogue's words in whichever language the client follows.
    const QStringList copied {QStringLiteral("Copy success"), QStringLiteral("复制成功"),
        QStringLiteral("コピーしました"), QStringLiteral("Скопировано")};
    if (!eventually([&] {
            return copied.contains(read(QStringLiteral("statusText"), QStringLiteral("text")).toString());
        }))
        return "copying the secret tells nothing";
    // The second press of the same row. The controller is put back to off and the secret has to
    // disappear with it, which the next check waits for.
    if (auto failure = press(row))
        return failure;
    if (auto failure = gone(secret, "after the controller was switched off"))
        return failure;
    if (auto failure = leave(config, Way::escape, tools, {}))
        return failure;
    return newWarnings("showing the controller's secret");
}

// The conversation lies inside the tickets page, so the page has two levels and needs two steps
// back. leave() is used for both, with the conversation and the list standing in for pages. The
// navigation entry is not among the ways, because it would go past the list.
std::optional<std::string> TourSession::ticketSteps()
{
    const QString profile = QStringLiteral("profilePage");
    const QString tickets = QStringLiteral("ticketsPage");
    const QString conversation = QStringLiteral("messageList");
    const QString list = QStringLiteral("ticketList");
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    // Expects the ticket list to be showing and ends with the conversation open. It records no
    // visit, since no new page is opened.
    const auto openTicket = [&]() -> std::optional<std::string> {
        if (auto failure = waitShown(QStringLiteral("ticketRow")))
            return "the ticket list shows no ticket: " + *failure;
        if (auto failure = press(QStringLiteral("ticketRow")))
            return failure;
        if (auto failure = waitShown(conversation))
            return "a ticket tapped shows no conversation: " + *failure;
        return std::nullopt;
    };
    // Each way back: first from the conversation to the list, the page staying; then off the page.
    for (const Way way : {Way::arrow, Way::escape, Way::altLeft, Way::mouseBack}) {
        if (auto failure = open(profile, {QStringLiteral("supportTickets"), tickets}))
            return failure;
        if (auto failure = openTicket())
            return failure;
        // For this step the thing left is the conversation and the place reached is the list, both
        // within one page. The words in front tell a failure here from one in the second step,
        // which uses the same way back.
        if (auto failure = leave(conversation, way, list, {}))
            return "from a ticket's conversation: " + *failure;
        // One look is enough, as leave() has already waited for the list. It catches a way back
        // that took both levels at once.
        if (!shown(tickets))
            return std::string("back by ") + wayName(way) + " from a ticket left the tickets page";
        if (auto failure = leave(tickets, way, profile, {}))
            return "from the ticket list: " + *failure;
    }
    // A tooltip shown over the conversation does not keep Escape from going back.
    if (auto failure = open(profile, {QStringLiteral("supportTickets"), tickets}))
        return failure;
    if (auto failure = openTicket())
        return failure;
    if (auto failure = showToolTip(QStringLiteral("replyImage")))
        return failure;
    // Escape has to do its work at the first press. If the tooltip swallowed it, the conversation
    // would still be there and leave() would say so.
    if (auto failure = leave(conversation, Way::escape, list, {}))
        return "with a tooltip shown: " + *failure;
    // The new-ticket dialog, opened by its button (which keeps the focus), closes with Escape and
    // leaves the list where it was.
    if (auto failure = press(QStringLiteral("newTicket")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("subjectField")))
        return "the new-ticket button opens no dialog: " + *failure;
    // A plain key press and not leave(), because a dialog is closed here and the page below has to
    // stay. The two checks that follow look at each of them in turn.
    if (auto failure = keyPress(QStringLiteral("Escape")))
        return failure;
    if (auto failure = gone(QStringLiteral("subjectField"), "after Escape on the new-ticket dialog"))
        return failure;
    if (!shown(tickets))
        return std::string("Escape on the new-ticket dialog left the tickets page");
    if (auto failure = leave(tickets, Way::arrow, profile, {}))
        return failure;
    // Nor on a client page: the DNS page's reset tooltip, then Escape to the advanced settings.
    const QString advanced = QStringLiteral("advancedConfigView");
    if (auto failure = openTools())
        return failure;
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("AdvancedConfigItem"), advanced}))
        return failure;
    if (auto failure = open(advanced, {QStringLiteral("dns"), QStringLiteral("dnsView")}))
        return failure;
    if (auto failure = showToolTip(QStringLiteral("resetAction")))
        return failure;
    // The action sits right under the title bar: its tooltip opens below it, off the window's
    // buttons (the tooltip's box reaches 4 above its text).
    const auto rect = [&](const QString& name) {
        // Returns the whole reply, so the found flag is still at hand after the positions have
        // been read from it.
        return call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), name}});
    };
    const QJsonObject bar = rect(QStringLiteral("windowHeader"));
    const QJsonObject tip = rect(QStringLiteral("toolTipText"));
    const double barBottom
        = bar.value(QStringLiteral("y")).toDouble() + bar.value(QStringLiteral("h")).toDouble();
    // With a title bar from 0 to 40, a tooltip text at 46 puts the box's top at 42, which is clear
    // of it. A text at 42 would put the top at 38, inside the bar, and fail.
    const double tipTop = tip.value(QStringLiteral("y")).toDouble() - 4;
    // Has to come before the comparison: items that are missing read as zeros, which would give a
    // top of -4 against a bottom of 0 and be reported as an overlap.
    if (!bar.value(QStringLiteral("found")).toBool() || !tip.value(QStringLiteral("found")).toBool())
        return std::string("the title bar or the reset tooltip is not there to measure");
    if (tipTop < barBottom)
        return "the DNS page's reset tooltip reaches into the title bar: its top at " + std::to_string(tipTop)
            + ", the bar's bottom at " + std::to_string(barBottom);
    if (auto failure = leave(QStringLiteral("dnsView"), Way::escape, advanced, {}))
        return "with a tooltip shown: " + *failure;
    // By the navigation entry, so that the tools page, still lying below the advanced settings, is
    // passed as well and the step ends on the user centre.
    return leave(advanced, Way::navigation, profile, QStringLiteral("profile"));
}

// Switches the theme by hand on its own page and checks that the page survives the change. It
// leaves the client dark, and the steps after it run in that theme.
std::optional<std::string> TourSession::darkTheme()
{
    if (auto failure = openTools())
        return failure;
    const QString theme = QStringLiteral("themeView");
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("ThemeItem"), theme}))
        return failure;
    if (auto failure = press(QStringLiteral("mode_dark")))
        return failure;
    // Set right after the press, so that the next lines already measure. It stays set afterwards:
    // open() and toEntry() then check the pages they reach, and a step that switched to the light
    // theme would have to take this into account.
    checkDark_ = true;
    // The page the user chose it on stays, drawn dark; nothing went back to the user centre.
    if (auto failure = dark(theme))
        return "after choosing dark: " + *failure;
    if (!shown(theme) || !shown(QStringLiteral("mode_dark")))
        return "choosing dark left the theme page";
    if (auto failure = leave(theme, Way::arrow, QStringLiteral("toolsPage"), {}))
        return failure;
    // Asked for directly because leave() does not measure the page it returns to. This page was
    // built in the light theme and has to have changed along with the one above it.
    if (auto failure = dark(QStringLiteral("toolsPage")))
        return failure;
    // A switch back and forth keeps the page as well.
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("ThemeItem"), theme}))
        return failure;
    // Light comes first and dark last, so the loop ends in the theme that checkDark_ stands for.
    // No brightness is measured while the light theme is on.
    for (const QString& mode : {QStringLiteral("mode_light"), QStringLiteral("mode_dark")}) {
        if (auto failure = press(mode))
            return failure;
        if (!eventually([&] { return read(mode, QStringLiteral("isSelected")).toBool(); }))
            return "the theme page does not show " + tourText(mode) + " chosen";
        if (!shown(theme))
            return "choosing " + tourText(mode) + " left the theme page";
    }
    if (auto failure = dark(theme))
        return failure;
    return leave(theme, Way::navigation, QStringLiteral("profilePage"), QStringLiteral("profile"));
}

// Sets the narrow layout and visits more pages than ways: instead of trying each way on each page,
// the ways take turns. It leaves the window at 400, which narrowToWide() builds on.
std::optional<std::string> TourSession::narrowTour()
{
    if (auto failure = resize(400, 800))
        return failure;
    const QString profile = QStringLiteral("profilePage");
    for (const auto& [label, page] :
        std::vector<std::pair<QString, QString>> {{QStringLiteral("home"), QStringLiteral("homePage")},
            {QStringLiteral("plans"), QStringLiteral("plansPage")}, {QStringLiteral("profile"), profile}}) {
        if (auto failure = toEntry(label, page))
            return failure;
    }
    // Each way back in turn; the bottom bar stays beside every page.
    const std::vector<Page> pages {
        {QStringLiteral("supportOrders"), QStringLiteral("ordersPage")},
        {QStringLiteral("supportTraffic"), QStringLiteral("trafficPage")},
        {QStringLiteral("supportTickets"), QStringLiteral("ticketsPage")},
        {QStringLiteral("supportWallet"), QStringLiteral("walletPage")},
        {QStringLiteral("supportInvite"), QStringLiteral("invitePage")},
        {QStringLiteral("supportOverwrite"), QStringLiteral("overwritePage")},
        {QStringLiteral("supportTools"), QStringLiteral("toolsPage")},
    };
    // Seven pages share these five ways through the turn counter: orders by the arrow, traffic by
    // Escape, tickets by the entry, wallet by Alt+Left, invite by the mouse, then the override
    // page by the arrow again and tools by Escape. Moving a row in the list above changes which
    // way its page is left by.
    const Way ways[] = {Way::arrow, Way::escape, Way::navigation, Way::altLeft, Way::mouseBack};
    std::size_t turn = 0;
    for (const Page& page : pages) {
        if (auto failure = open(profile, page))
            return failure;
        // The bar has to stay for the tour's own sake too: in this layout the navigation entry
        // that some pages are left by lies in it.
        if (!shown(QStringLiteral("homeBottomBar")))
            return "\"" + tourText(page.page) + "\" hides the bottom bar";
        if (auto failure
            = leave(page.page, ways[turn++ % std::size(ways)], profile, QStringLiteral("profile")))
            return failure;
    }
    const std::vector<Page> toolsPages {
        {QStringLiteral("ThemeItem"), QStringLiteral("themeView")},
        {QStringLiteral("HotkeyItem"), QStringLiteral("hotKeyView")},
        {QStringLiteral("ConfigItem"), QStringLiteral("configView")},
        {QStringLiteral("SettingItem"), QStringLiteral("applicationSettingView")},
        {QStringLiteral("AdvancedConfigItem"), QStringLiteral("advancedConfigView")},
    };
    // The loop above left the tools page like the others, so it has to be opened again before its
    // screens can be visited.
    if (auto failure = openTools())
        return failure;
    for (const Page& page : toolsPages) {
        if (auto failure = open(QStringLiteral("toolsPage"), page))
            return failure;
        // The counter goes on from 7, an odd number, so the theme page is left by Escape, the
        // hotkey page by the arrow, and so on in turn. The side effect in the index is why it is
        // increased exactly once in each round.
        if (auto failure
            = leave(page.page, turn++ % 2 == 0 ? Way::arrow : Way::escape, QStringLiteral("toolsPage"), {}))
            return failure;
    }
    return leave(QStringLiteral("toolsPage"), Way::arrow, profile, {});
}

// Does not set the width at its start: it expects the 400 that narrowTour() leaves. It goes to
// 1280 with two pages open and back to 400 with one, and ends narrow.
std::optional<std::string> TourSession::narrowToWide()
{
    // At 400 wide, two pages deep: the tools page and the theme page over it.
    if (auto failure = openTools())
        return failure;
    const QString theme = QStringLiteral("themeView");
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("ThemeItem"), theme}))
        return failure;
    // resize() waits for the side bar, so from here on the new layout is in place while the pages
    // opened in the old one have to be carried over.
    if (auto failure = resize(1280, 800))
        return failure;
    // The pages stay, beside the side bar, and take input: back twice reaches the user centre.
    if (auto failure = waitShown(theme))
        return "widened: " + *failure;
    // open() is not called for a page that is already there, so its brightness is asked for
    // separately after the change of layout.
    if (auto failure = dark(theme))
        return "widened: " + *failure;
    if (auto failure = leave(theme, Way::arrow, QStringLiteral("toolsPage"), {}))
        return "widened: " + *failure;
    // A page newly pushed in the wide layout, over one that was opened in the narrow one, shows
    // that the carried-over page still takes presses.
    if (auto failure
        = open(QStringLiteral("toolsPage"), {QStringLiteral("HotkeyItem"), QStringLiteral("hotKeyView")}))
        return "widened: " + *failure;
    if (auto failure = leave(QStringLiteral("hotKeyView"), Way::escape, QStringLiteral("toolsPage"), {}))
        return "widened: " + *failure;
    if (auto failure = leave(QStringLiteral("toolsPage"), Way::arrow, QStringLiteral("profilePage"), {}))
        return "widened: " + *failure;
    // And back to narrow with a page pushed: it stays and goes back as well.
    if (auto failure = open(
            QStringLiteral("profilePage"), {QStringLiteral("supportTraffic"), QStringLiteral("trafficPage")}))
        return failure;
    if (auto failure = resize(400, 800))
        return failure;
    if (auto failure = waitShown(QStringLiteral("trafficPage")))
        return "narrowed: " + *failure;
    return leave(QStringLiteral("trafficPage"), Way::escape, QStringLiteral("profilePage"), {});
}

// The last step, since nothing can follow it without signing in again. The client is connected
// first on purpose: the listener's scripted delay of 1500 ms from start() is what keeps the
// progress on screen long enough to be seen.
std::optional<std::string> TourSession::signOut()
{
    // At 1280 wide, where the entries change without sliding. Connected first: the sign-out
    // stops the kernel's listener, which takes a while.
    if (auto failure = resize(1280, 800))
        return failure;
    if (auto failure = toEntry(QStringLiteral("home"), QStringLiteral("homePage")))
        return failure;
    // The home loads its summary afresh each time it is shown.
    if (auto failure = waitShown(QStringLiteral("powerButton")))
        return failure;
    if (auto failure = press(QStringLiteral("powerButton")))
        return failure;
    // Told by the displayed Chinese word for connected, so a change of that wording makes this
    // step fail even when the connection works.
    if (!eventually([&] {
            return read(QStringLiteral("powerState"), QStringLiteral("text")).toString()
                == QStringLiteral("已连接");
        }))
        return "the power control does not read connected";
    if (auto failure = toEntry(QStringLiteral("profile"), QStringLiteral("profilePage")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("logoutButton")))
        return failure;
    if (auto failure = press(QStringLiteral("logoutButton")))
        return failure;
    if (auto failure = waitShown(QStringLiteral("confirmYes")))
        return "the sign-out asks nothing: " + *failure;
    if (auto failure = press(QStringLiteral("confirmYes")))
        return failure;
    // Waited for before the sign-in page, because the progress is there only while the sign-out
    // runs. Asked in the other order it would already have gone.
    if (auto failure = waitShown(QStringLiteral("progressText")))
        return "the sign-out shows no progress: " + *failure;
    if (auto failure = waitShown(QStringLiteral("emailInput")))
        return "the sign-out does not end on the sign-in page: " + *failure;
    // The sign-in page being shown is not enough, as the progress could still lie over it.
    return gone(QStringLiteral("progressText"), "on the sign-in page");
}

// Each round opens a new editor, changes it, goes back and drops the change. It depends on there
// being no stored script: the empty list is both the proof that nothing was saved and the state in
// which the next round starts.
std::optional<std::string> TourSession::scriptEditorBack()
{
    // A new script's editor over the scripts screen's own list, with unsaved text: each way back
    // asks first, and dropping the changes lands on the list, nothing stored.
    const QString advanced = QStringLiteral("advancedConfigView");
    const QString scripts = QStringLiteral("scriptsView");
    const QString editor = QStringLiteral("editorPage");
    if (auto failure = openTools())
        return failure;
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("AdvancedConfigItem"), advanced}))
        return failure;
    if (auto failure = open(advanced, {QStringLiteral("script"), scripts}))
        return failure;
    for (const Way way : {Way::escape, Way::arrow, Way::altLeft, Way::mouseBack}) {
        const std::string by = std::string("back by ") + wayName(way);
        if (auto failure = open(scripts, {QStringLiteral("addButton"), editor}))
            return failure;
        // The text item runs far wider than its view: pressed near its start, on the text.
        if (auto failure = type(QStringLiteral("codeEditor"), QStringLiteral("x"), QJsonArray {0.002, 0.5}))
            return failure;
        // Waited for before going back: until the editor has taken in the change there is nothing
        // unsaved, and the way back would leave without asking.
        if (!eventually([&] { return read(editor, QStringLiteral("canSave")).toBool(); }))
            return std::string("typing into the script editor changed nothing");
        // Not leave(), which would demand that the editor goes. Here it has to stay until the
        // question is answered.
        if (auto failure = pressBack(editor, way, {}))
            return failure;
        if (auto failure = waitShown(QStringLiteral("cancelButton")))
            return by + " from unsaved text asks nothing: " + *failure;
        // Checked between the question and the answer, so an editor that closes while still asking
        // is caught here and not mistaken for the later, proper closing.
        if (!shown(editor))
            return by + " left the editor before the answer";
        if (auto failure = press(QStringLiteral("cancelButton")))
            return failure;
        if (auto failure = gone(editor, "once its changes were dropped"))
            return by + ": " + *failure;
        // Serves two purposes: it shows where the way back ended, and it shows that the dropped
        // text was not stored, since one stored script would fill the list.
        if (auto failure = waitShown(QStringLiteral("emptyScripts")))
            return by + " and dropping the changes does not land on the empty script list: " + *failure;
        // Recorded by hand, as the editor was left without leave(), which writes this line for the
        // other pages.
        visits_ << QStringLiteral("  left by %1, its changes dropped").arg(QString::fromLatin1(wayName(way)));
        if (auto failure = newWarnings(by + " from the script editor"))
            return failure;
    }
    if (auto failure = leave(scripts, Way::escape, advanced, {}))
        return failure;
    return leave(advanced, Way::navigation, QStringLiteral("profilePage"), QStringLiteral("profile"));
}

std::optional<std::string> TourSession::dialogOverPage()
{
    // The language choice over the tools page: Alt+Left and the mouse's back button leave both
    // where they are, Escape closes only the dialog. A press acts before the driver answers, so
    // a page going back would already be on its way out (not shown) at the next look.
    const QString tools = QStringLiteral("toolsPage");
    // The first choice in the list stands for the whole dialog: while it is shown, the dialog
    // counts as open.
    const QString dialog = QStringLiteral("option0");
    if (auto failure = openTools())
        return failure;
    if (auto failure = press(QStringLiteral("LocaleItem")))
        return failure;
    if (auto failure = waitShown(dialog))
        return "the language row opens no dialog: " + *failure;
    for (const Way way : {Way::altLeft, Way::mouseBack}) {
        // Only the press is wanted here, not the checks of leave(), since nothing may move. The
        // name of the tools page is used just for the failure text, and the empty label is fine
        // because neither way reads it.
        if (auto failure = pressBack(tools, way, {}))
            return failure;
        if (!shown(dialog) || !shown(tools))
            return std::string("back by ") + wayName(way) + " over the language dialog went past it";
    }
    if (auto failure = keyPress(QStringLiteral("Escape")))
        return failure;
    if (auto failure = gone(dialog, "after Escape on the language dialog"))
        return failure;
    // The dialog's closing has been waited for by now, so this look tells whether the same key
    // press was passed on to the page as well.
    if (!shown(tools))
        return std::string("Escape on the language dialog also left the tools page");
    visits_ << QStringLiteral("  the language dialog over it closed by Escape alone");
    return leave(tools, Way::arrow, QStringLiteral("profilePage"), {});
}

// Meant for the wide layout, as it measures from the side bar's right edge to width_. It checks
// the page's left and right edges first and then what is really drawn across it, because a page
// can have the right size and still be covered.
std::optional<std::string> TourSession::fillsContent(const QString& page)
{
    const auto rect = [&](const QString& name) {
        return call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), name}});
    };
    const auto at = [](const QJsonObject& found, const char* key) {
        return found.value(QLatin1String(key)).toDouble();
    };
    // Holds the reason of the latest failed attempt. The polling may fail many times while things
    // move, and only the last reason is reported.
    std::string seen;
    const bool fills = eventually([&] {
        const QJsonObject bar = rect(QStringLiteral("accelSideBar"));
        const QJsonObject shownPage = rect(page);
        if (!bar.value(QStringLiteral("found")).toBool()
            || !shownPage.value(QStringLiteral("found")).toBool()) {
            seen = "the side bar or the page is not shown";
            return false;
        }
        // With a side bar from 0 to 200 in a window of 1280, the page has to run from 200 to 1280.
        // One pixel either way is allowed at each edge.
        const double left = at(bar, "x") + at(bar, "w");
        if (std::abs(at(shownPage, "x") - left) > 1
            || std::abs(at(shownPage, "x") + at(shownPage, "w") - width_) > 1) {
            seen = "the page lies from " + std::to_string(at(shownPage, "x")) + " to "
                + std::to_string(at(shownPage, "x") + at(shownPage, "w"));
            return false;
        }
        // Across its middle, edge to edge, what is drawn belongs to the page.
        const double y = at(shownPage, "y") + at(shownPage, "h") / 2;
        constexpr int kPoints = 12;
        for (int i = 0; i < kPoints; ++i) {
            // Spreads the twelve points evenly, four pixels in from each edge. For a content area
            // from 200 to 1280 the first lies at 204, the last at 1276, and the others about 97
            // apart.
            const double x = left + 4 + (width_ - left - 8) * i / (kPoints - 1);
            const QJsonArray names = call({{QStringLiteral("op"), QStringLiteral("pick")},
                                              {QStringLiteral("x"), x}, {QStringLiteral("y"), y}})
                                         .value(QStringLiteral("names"))
                                         .toArray();
            // The answer lists several names for one point, so the page has to be among them and
            // need not be the first. One point without it fails the attempt and ends the loop.
            if (!names.contains(page)) {
                QStringList drawn;
                for (const QJsonValue& name : names)
                    drawn << name.toString();
                seen = "at " + std::to_string(int(x)) + ", " + std::to_string(int(y)) + " the window draws "
                    + tourText(drawn.join(QStringLiteral(" in ")));
                return false;
            }
        }
        return true;
    });
    if (!fills)
        return "\"" + tourText(page) + "\" does not fill the content area: " + seen;
    return std::nullopt;
}

// Tries the same widening twice: once with the slide finished and once right after the press. It
// goes to the user centre first so that the change to home is a real switch.
std::optional<std::string> TourSession::narrowSwitchThenWide()
{
    // At 400 wide the bottom bar slides from one entry to the other; widened once the slide has
    // ended, or while it runs, the page shown fills the content area beside the side bar.
    const QString home = QStringLiteral("homePage");
    const QString profile = QStringLiteral("profilePage");
    if (auto failure = resize(400, 800))
        return failure;
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    if (auto failure = toEntry(QStringLiteral("home"), home))
        return failure;
    // At rest the page starts at the window's left edge, so its x is 0. A reply without a position
    // reads as -1 and is not mistaken for a page at rest.
    const bool slid = eventually([&] {
        return call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), home}})
                   .value(QStringLiteral("x"))
                   .toDouble(-1)
            == 0;
    });
    if (!slid)
        return std::string("the home never came to rest at 400 wide");
    if (auto failure = resize(1280, 800))
        return failure;
    if (auto failure = fillsContent(home))
        return "widened after a switch of the bottom bar: " + *failure;
    if (auto failure = resize(400, 800))
        return failure;
    // Pressed without waiting for the page, unlike toEntry(), so that the change of width can come
    // while the slide is still running.
    if (auto failure = press(entryName(QStringLiteral("profile"))))
        return failure;
    if (auto failure = resize(1280, 800))
        return failure;
    if (auto failure = fillsContent(profile))
        return "widened while the bottom bar's switch slid: " + *failure;
    return newWarnings("widening after a switch of the bottom bar");
}

// Brings the text scale switch to the wanted state from wherever the tour is, and ends on the user
// centre. Turning it off leaves the slider's position alone.
std::optional<std::string> TourSession::setLargeText(bool on)
{
    if (auto failure = openTools())
        return failure;
    const QString theme = QStringLiteral("themeView");
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("ThemeItem"), theme}))
        return failure;
    const QString percent = QStringLiteral("scalePercent");
    // The switch is judged by the mask over the slider: while the mask is disabled the large scale
    // is off.
    const auto enabled
        = [&] { return !read(QStringLiteral("sliderMask"), QStringLiteral("disabled")).toBool(); };
    // The control toggles, so it is pressed only when its state differs from the wanted one.
    // Asking twice for the same state changes nothing.
    if (enabled() != on) {
        if (auto failure = press(QStringLiteral("TextScaleSwitch")))
            return failure;
        if (!eventually([&] { return enabled() == on; }))
            return std::string("the text scale switch does not turn ") + (on ? "on" : "off");
    }
    if (on) {
        // As a user does: a press on the slider, then the arrow key to its end.
        if (auto failure = press(QStringLiteral("textScaleSlider")))
            return failure;
        const QString wanted = QString::number(kLargeTextPercent) + QLatin1Char('%');
        // One key at a time, each waited for until the slider has moved a step.
        QString reads = read(percent, QStringLiteral("text")).toString();
        // Ends when the label reads exactly "140%". The slider is only ever moved to the right,
        // and a key that no longer changes the label ends the loop with a failure instead of
        // repeating forever.
        while (reads != wanted) {
            if (auto failure = keyPress(QStringLiteral("Right")))
                return failure;
            // At this point reads still holds the label from before the key press, so the wait
            // below ends as soon as the label differs from it.
            const QString before = reads;
            if (!eventually([&] {
                    reads = read(percent, QStringLiteral("text")).toString();
                    return reads != before;
                }))
                return "the arrow key does not move the text scale slider past " + tourText(before) + " to "
                    + tourText(wanted);
        }
    }
    return leave(theme, Way::navigation, QStringLiteral("profilePage"), QStringLiteral("profile"));
}

// Looks at what is on screen in two ways: no text may be cut off, and none may be smaller than the
// scale allows. The ready item has to be one that appears with the page's content, otherwise a
// page still empty would pass with no texts to complain about.
std::optional<std::string> TourSession::textsWhole(const QString& where, const QString& ready)
{
    if (auto failure = waitShown(ready))
        return "on " + tourText(where) + ": " + *failure;
    // Both questions return their list under the same key, so one helper serves them. A reply
    // without it gives an empty list.
    const auto texts = [&](const char* op) {
        return call({{QStringLiteral("op"), QString::fromLatin1(op)}})
            .value(QStringLiteral("texts"))
            .toArray();
    };
    // A page still moving in or filling may show a text half-way; one that is laid out wrong stays so.
    QJsonArray cut;
    // The list is assigned inside the condition so that the last answer is kept for the message.
    // The wait ends with the first answer that has no cut text.
    if (!eventually([&] { return (cut = texts("cutTexts")).isEmpty(); })) {
        QStringList lines;
        for (const QJsonValue& text : cut) {
            const QJsonObject one = text.toObject();
            lines << QStringLiteral("\"%1\" %2 %3 at %4,%5 (%6 x %7)")
                         .arg(one.value(QStringLiteral("text")).toString(),
                             one.value(QStringLiteral("reason")).toString(),
                             one.value(QStringLiteral("other")).toString())
                         .arg(one.value(QStringLiteral("x")).toDouble())
                         .arg(one.value(QStringLiteral("y")).toDouble())
                         .arg(one.value(QStringLiteral("w")).toDouble())
                         .arg(one.value(QStringLiteral("h")).toDouble());
        }
        return "at text scale " + std::to_string(kLargeTextPercent) + " % on " + tourText(where)
            + (wide_ ? " (1280 wide)" : " (400 wide)") + ", texts are cut off:\n"
            + tourText(lines.join('\n'));
    }
    // Whole numbers: 10 * 140 / 100 is 14. The multiplication has to come first, because 140 / 100
    // alone would be cut to 1 and leave the limit at 10.
    const int smallest = kSmallestTextSize * kLargeTextPercent / 100;
    // Asked once, after the wait above has seen the page without cut texts. A text that keeps its
    // size of 10 or 12 while the rest has grown shows a view that does not follow the scale.
    for (const QJsonValue& text : texts("textSizes")) {
        const QJsonObject one = text.toObject();
        if (one.value(QStringLiteral("size")).toInt() < smallest)
            return "at text scale " + std::to_string(kLargeTextPercent) + " % on " + tourText(where) + ", \""
                + tourText(one.value(QStringLiteral("text")).toString()) + "\" is drawn at "
                + std::to_string(one.value(QStringLiteral("size")).toInt()) + " px, below "
                + std::to_string(smallest) + ": the text scale does not reach it";
    }
    return newWarnings("looking at " + tourText(where) + " at the large text scale");
}

// Expects the large scale to be on and works in either layout, so largeText() runs it once at each
// width. It begins with the navigation entries and ends on the user centre with no dialog open.
std::optional<std::string> TourSession::largeTextPages()
{
    const QString profile = QStringLiteral("profilePage");
    // The account pages of the navigation, with the side bar or the bottom bar beside them.
    const std::pair<QString, QString> entries[] = {{QStringLiteral("home"), QStringLiteral("powerState")},
        {QStringLiteral("plans"), QStringLiteral("subscribeButton")},
        {QStringLiteral("profile"), QStringLiteral("profileEmail")}};
    for (const auto& [label, ready] : entries) {
        // The page's name is built from the label, "home" giving homePage, so a new row in the
        // table above works only if its page is named that way.
        if (auto failure = toEntry(label, label + QStringLiteral("Page")))
            return failure;
        if (auto failure = textsWhole(label, ready))
            return failure;
    }
    // An account page pushed from the user centre, and one of the client's.
    for (const auto& [page, ready] :
        {std::pair {Page {QStringLiteral("supportOrders"), QStringLiteral("ordersPage")},
             QStringLiteral("payOrder")},
            std::pair {Page {QStringLiteral("supportTools"), QStringLiteral("toolsPage")},
                QStringLiteral("ThemeItem")}}) {
        if (auto failure = open(profile, page))
            return failure;
        if (auto failure = textsWhole(page.page, ready))
            return failure;
        // The dialog is opened from the tools page, so this part runs only in that round of the
        // loop. It has to be closed again before the page can be left by its arrow.
        if (page.page == QStringLiteral("toolsPage")) {
            // A client dialog: the language choice, left with the language it shows.
            if (auto failure = press(QStringLiteral("LocaleItem")))
                return failure;
            if (auto failure = textsWhole(QStringLiteral("the language dialog"), QStringLiteral("option0")))
                return failure;
            if (auto failure = press(QStringLiteral("option0")))
                return failure;
            if (auto failure = gone(QStringLiteral("option0"), "after choosing a language"))
                return failure;
        }
        if (auto failure = leave(page.page, Way::arrow, profile, {}))
            return failure;
    }
    // An account dialog: the sign-out confirmation, answered no.
    if (!reveal(QStringLiteral("logoutButton")))
        return std::string("the user centre shows no sign-out control");
    if (auto failure = press(QStringLiteral("logoutButton")))
        return failure;
    if (auto failure
        = textsWhole(QStringLiteral("the sign-out confirmation"), QStringLiteral("confirmCancel")))
        return failure;
    // Answered no so that the client stays signed in: more pages and steps follow, and signOut()
    // does the real thing at the end.
    if (auto failure = press(QStringLiteral("confirmCancel")))
        return failure;
    return gone(QStringLiteral("confirmCancel"), "after answering no");
}

// The scale is switched on once, and both widths are looked at with it. The window is made wide
// again before it is switched off, so this step ends at 1280 with the normal text size.
std::optional<std::string> TourSession::largeText()
{
    if (auto failure = resize(1280, 800))
        return failure;
    if (auto failure = setLargeText(true))
        return failure;
    if (auto failure = largeTextPages())
        return failure;
    if (auto failure = resize(400, 800))
        return failure;
    if (auto failure = largeTextPages())
        return failure;
    if (auto failure = resize(1280, 800))
        return failure;
    // Back to the platform's scale for what follows.
    return setLargeText(false);
}

// An empty result means the item was not found, which callers have to keep apart from an item at
// 0, 0. The positions are in the coordinates that the pick command takes; onTop() passes them
// straight on.
std::optional<QRectF> TourSession::rectOf(const QString& name)
{
    const QJsonObject found
        = call({{QStringLiteral("op"), QStringLiteral("find")}, {QStringLiteral("name"), name}});
    if (!found.value(QStringLiteral("found")).toBool())
        return std::nullopt;
    return QRectF(found.value(QStringLiteral("x")).toDouble(), found.value(QStringLiteral("y")).toDouble(),
        found.value(QStringLiteral("w")).toDouble(), found.value(QStringLiteral("h")).toDouble());
}

// Used where leave() and waitShown() are not enough, after changes that could leave one page lying
// over another. It polls, so a page that is still sliding in gets time to arrive.
std::optional<std::string> TourSession::onTop(const QString& name)
{
    // The driver's "shown" counts an item that something else covers; what the window draws at
    // a point does not.
    std::string seen;
    const bool top = eventually([&] {
        // Asked for again in each attempt, because the item may still be moving and the points
        // have to move with it.
        const auto rect = rectOf(name);
        if (!rect) {
            seen = "it is not shown";
            return false;
        }
        // Across its header, where every page and sheet draws something of its own (an empty
        // part of a page shows what lies under it).
        const double y = rect->top() + 20;
        // Three points at a quarter, half and three quarters of the width: for a page from 0 to
        // 400 they lie at 100, 200 and 300, all 20 below its top. Something that covers only one
        // side of the page is found this way too.
        const QPointF points[] = {{rect->left() + rect->width() / 4, y}, {rect->center().x(), y},
            {rect->left() + rect->width() * 3 / 4, y}};
        for (const QPointF& point : points) {
            const QJsonArray names
                = call({{QStringLiteral("op"), QStringLiteral("pick")}, {QStringLiteral("x"), point.x()},
                           {QStringLiteral("y"), point.y()}})
                      .value(QStringLiteral("names"))
                      .toArray();
            // The item may hold what is drawn there, so it is enough for its name to be in the
            // list. The message joins the names to show what was drawn in its place.
            if (!names.contains(name)) {
                QStringList drawn;
                for (const QJsonValue& each : names)
                    drawn << each.toString();
                seen = "at " + std::to_string(int(point.x())) + ", " + std::to_string(int(point.y()))
                    + " the window draws " + tourText(drawn.join(QStringLiteral(" in ")));
                return false;
            }
        }
        return true;
    });
    if (!top)
        return "\"" + tourText(name) + "\" is not what the window shows on top: " + seen;
    return std::nullopt;
}

// Takes the pages from the top one down. Four names mean three Escapes, each from one name to the
// next; a list with one name or none does nothing. After each step the page reached must also be
// drawn on top, which leave() does not check.
std::optional<std::string> TourSession::escapeThrough(const QStringList& pages)
{
    for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
        if (auto failure = leave(pages.at(i), Way::escape, pages.at(i + 1), {}))
            return failure;
        if (auto failure = onTop(pages.at(i + 1)))
            return "Escape from \"" + tourText(pages.at(i)) + "\": " + *failure;
    }
    return std::nullopt;
}

// Runs the same walk in both directions, 400 to 1280 and 1280 to 400, and so ends narrow. The
// change of width comes between the second and the third page, so the pages of one layout lie
// below one pushed in the other.
std::optional<std::string> TourSession::deepPushAcrossWidths()
{
    // Two pages deep at one width, the third pushed at the other: it shows on top (the narrow
    // layout opens a settings row over its page, the wide one pushes a page), and each Escape
    // takes one step back, down to the user centre.
    const QString profile = QStringLiteral("profilePage");
    const QString tools = QStringLiteral("toolsPage");
    const QString advanced = QStringLiteral("advancedConfigView");
    const QString dns = QStringLiteral("dnsView");
    for (const auto& [first, second] : {std::pair {400, 1280}, std::pair {1280, 400}}) {
        const std::string widths = std::to_string(first) + " then " + std::to_string(second) + " wide: ";
        if (auto failure = resize(first, 800))
            return failure;
        if (auto failure = openTools())
            return widths + *failure;
        if (auto failure = open(tools, {QStringLiteral("AdvancedConfigItem"), advanced}))
            return widths + *failure;
        if (auto failure = resize(second, 800))
            return failure;
        // Checked before the next push, so a page lost or covered by the change of width is not
        // blamed on the DNS page.
        if (auto failure = onTop(advanced))
            return widths + "after the change of width: " + *failure;
        if (auto failure = open(advanced, {QStringLiteral("dns"), dns}))
            return widths + *failure;
        if (auto failure = onTop(dns))
            return widths + "the DNS page pushed: " + *failure;
        // The order here is the order of the pages from the top, the user centre last. A page
        // skipped or left behind on the way shows at the Escape where it happens.
        if (auto failure = escapeThrough({dns, advanced, tools, profile}))
            return widths + *failure;
    }
    return newWarnings("pushing pages across a change of width");
}

// Watches two items, the sheet and the barrier behind it, since either could keep its place from
// the wide window. Once the sheet has closed it puts the mode back and returns to the user centre.
std::optional<std::string> TourSession::sideSheetNarrowed()
{
    // The custom mode's proxy group editor, a side sheet at 1280 wide, while the window narrows.
    const QString profile = QStringLiteral("profilePage");
    const QString overwrite = QStringLiteral("overwritePage");
    const QString groups = QStringLiteral("customProxyGroupsPage");
    const QString sheet = QStringLiteral("addOrEditProxyGroupSheet");
    const QString barrier = QStringLiteral("sheetBarrier");
    if (auto failure = resize(1280, 800))
        return failure;
    if (auto failure = toEntry(QStringLiteral("profile"), profile))
        return failure;
    if (auto failure = open(profile, {QStringLiteral("supportOverwrite"), overwrite}))
        return failure;
    if (auto failure = press(QStringLiteral("modeCard_custom")))
        return failure;
    if (auto failure = open(overwrite, {QStringLiteral("proxyGroupEntry"), groups}))
        return failure;
    // The sheet is opened like a page, which also checks its colours and warnings and records it
    // among the visits.
    if (auto failure = open(groups, {QStringLiteral("addProxyGroupButton"), sheet}))
        return failure;
    if (auto failure = resize(400, 800))
        return failure;
    // The sheet and its barrier lie inside the narrowed window, the sheet drawn on top.
    for (const QString& name : {sheet, barrier}) {
        std::optional<QRectF> rect;
        const bool inside = eventually([&] {
            rect = rectOf(name);
            // With the window at 400, the item has to lie between -1 and 401. A sheet still placed
            // for 1280, starting at 900 for example, fails on its right edge.
            return rect && rect->left() >= -1 && rect->right() <= width_ + 1;
        });
        // rect is kept outside the lambda so that the message can say where the item was last
        // seen, or that it was not shown at all.
        if (!inside)
            return "narrowed to 400 wide, \"" + tourText(name) + "\" "
                + (rect ? "lies from " + std::to_string(int(rect->left())) + " to "
                            + std::to_string(int(rect->right()))
                        : std::string("is not shown"));
    }
    if (auto failure = onTop(sheet))
        return "narrowed: " + *failure;
    if (auto failure = keyPress(QStringLiteral("Escape")))
        return failure;
    // The barrier is asked about as well as the sheet: one left behind would lie over the page and
    // take its presses.
    for (const QString& name : {sheet, barrier}) {
        if (auto failure = gone(name, "after Escape on the narrowed side sheet"))
            return failure;
    }
    if (auto failure = onTop(groups))
        return "the side sheet closed: " + *failure;
    if (auto failure = leave(groups, Way::escape, overwrite, {}))
        return failure;
    if (auto failure = press(QStringLiteral("modeCard_standard")))
        return failure;
    if (auto failure = leave(overwrite, Way::arrow, profile, {}))
        return failure;
    return newWarnings("narrowing with a side sheet open");
}

// Expects a list page with a single entry, because it waits for the empty state after deleting
// that one. The entry is first selected and then deleted with the button the selection brings in.
std::optional<std::string> TourSession::deleteFirstEntry()
{
    // The row's check box lies at its end.
    if (auto failure = press(QStringLiteral("entryArea0"), {}, QJsonArray {0.97, 0.5}))
        return failure;
    if (!eventually([&] { return read(QStringLiteral("entry0"), QStringLiteral("isSelected")).toBool(); }))
        return std::string("the list's entry cannot be selected");
    // The bar's actions change with the selection (delete and "Select all" come in): the delete
    // button is pressed once "Select all" no longer lies over it, as a user would.
    const bool apart = eventually([&] {
        const auto remove = rectOf(QStringLiteral("deleteButton"));
        const auto all = rectOf(QStringLiteral("selectAllButton"));
        // Both buttons have to be there and the right edge of one must not pass the left edge of
        // the other. Until then they are still moving apart, and a press meant for delete could
        // land on its neighbour.
        return remove && all && remove->right() <= all->left();
    });
    if (!apart)
        return std::string("a selected row offers no delete beside \"Select all\"");
    if (auto failure = press(QStringLiteral("deleteButton")))
        return failure;
    if (!eventually([&] { return shown(QStringLiteral("nullStatusLabel")); }))
        return std::string("deleting the selected entry shows no empty state");
    return std::nullopt;
}

// Goes through the same page at both widths. Each round empties the list, measures the empty
// state, and then resets the list, without which the second round would find no entry to delete.
std::optional<std::string> TourSession::emptyInputPage()
{
    // The DNS default name servers, the one entry deleted: the empty state fills the
    // page, picture centred across with its text 16 below; the reset brings the entry back.
    const QString profile = QStringLiteral("profilePage");
    const QString tools = QStringLiteral("toolsPage");
    const QString advanced = QStringLiteral("advancedConfigView");
    const QString dns = QStringLiteral("dnsView");
    const QString page = QStringLiteral("listInputPage");
    for (const int width : {1280, 400}) {
        const std::string at = std::to_string(width) + " wide: ";
        if (auto failure = resize(width, 800))
            return failure;
        if (auto failure = openTools())
            return at + *failure;
        if (auto failure = open(tools, {QStringLiteral("AdvancedConfigItem"), advanced}))
            return at + *failure;
        if (auto failure = open(advanced, {QStringLiteral("dns"), dns}))
            return at + *failure;
        if (!reveal(QStringLiteral("DefaultNameserverItem")))
            return at + "the DNS page shows no default name server row";
        if (auto failure = open(dns, {QStringLiteral("DefaultNameserverItem"), page}))
            return at + *failure;
        if (auto failure = deleteFirstEntry())
            return at + *failure;
        // The three places are read once, without polling, since deleteFirstEntry() has already
        // waited for the empty state's text to show.
        const auto body = rectOf(QStringLiteral("emptyEntries"));
        const auto picture = rectOf(QStringLiteral("nullStatusPicture"));
        const auto label = rectOf(QStringLiteral("nullStatusLabel"));
        if (!body || !picture || !label)
            return at + "the empty state's place, picture or text is not shown";
        // Cuts the numbers to whole pixels for the message only; the checks below use the exact
        // values.
        const auto describe = [](const QRectF& r) {
            return std::to_string(int(r.x())) + "," + std::to_string(int(r.y())) + " "
                + std::to_string(int(r.width())) + "x" + std::to_string(int(r.height()));
        };
        const std::string where = "page body " + describe(*body) + ", picture " + describe(*picture)
            + ", text " + describe(*label);
        // Comes before the checks of position, because a picture without a size can still be
        // centred perfectly.
        if (picture->width() < 50 || picture->height() < 50)
            return at + "the empty state's picture has no size: " + where;
        if (std::abs(picture->center().x() - body->center().x()) > 1
            || std::abs(label->center().x() - body->center().x()) > 1)
            return at + "the empty state is not centred across the page: " + where;
        // One pixel less than the 16 expected is allowed for rounding. With the picture ending at
        // 300, a text starting at 316 or 315 passes and one at 314 does not.
        if (label->top() < picture->bottom() + 15)
            return at + "the empty state's text is not below its picture: " + where;
        // The middle of picture and text taken together. From 200 to 420 it is 310; in a body from
        // 100 to 700, whose middle is 400, that is high enough. The pair also has to lie wholly
        // inside the body.
        const double pairMiddle = (picture->top() + label->bottom()) / 2;
        if (picture->top() < body->top() || label->bottom() > body->bottom()
            || pairMiddle > body->center().y())
            return at + "the empty state does not sit a little above the page's middle: " + where;
        if (auto failure = press(QStringLiteral("replayButton")))
            return failure;
        if (auto failure = waitShown(QStringLiteral("confirmButton")))
            return at + "the reset asks nothing: " + *failure;
        if (auto failure = press(QStringLiteral("confirmButton")))
            return failure;
        // The entry has to be back before the page is left: it is the one that the next width
        // deletes again.
        if (auto failure = waitShown(QStringLiteral("entry0")))
            return at + "the reset does not bring the entry back: " + *failure;
        if (auto failure = leave(page, Way::escape, dns, {}))
            return failure;
        if (auto failure = leave(dns, Way::navigation, profile, QStringLiteral("profile")))
            return failure;
    }
    return newWarnings("emptying a list page");
}

// Two things are open over each other, and each Escape may close just the upper one. After each
// press the item below is looked at, so a key that closes both is noticed.
std::optional<std::string> TourSession::ruleTargetEscape()
{
    // The added-rules screen's new rule: its target drop-down open, Escape closes only the
    // drop-down, a second Escape the dialog.
    const QString profile = QStringLiteral("profilePage");
    const QString advanced = QStringLiteral("advancedConfigView");
    const QString rules = QStringLiteral("addedRulesView");
    const QString field = QStringLiteral("ruleTargetField");
    // One known entry of the drop-down stands for the whole list being open.
    const QString entry = QStringLiteral("targetEntry_DIRECT");
    if (auto failure = resize(1280, 800))
        return failure;
    if (auto failure = openTools())
        return failure;
    if (auto failure = open(QStringLiteral("toolsPage"), {QStringLiteral("AdvancedConfigItem"), advanced}))
        return failure;
    if (auto failure = open(advanced, {QStringLiteral("addedRules"), rules}))
        return failure;
    if (auto failure = press(QStringLiteral("addButton")))
        return failure;
    if (auto failure = waitShown(field))
        return "the added rules' Add opens no rule dialog: " + *failure;
    if (auto failure = press(QStringLiteral("targetMenuButton")))
        return failure;
    if (auto failure = waitShown(entry))
        return "the target drop-down does not open: " + *failure;
    if (auto failure = keyPress(QStringLiteral("Escape")))
        return failure;
    if (auto failure = gone(entry, "after Escape on the target drop-down"))
        return failure;
    // A single look after the drop-down has gone. The dialog must still be there, or the second
    // Escape would act on the page instead of the dialog.
    if (!shown(field))
        return std::string("Escape on the target drop-down also closed the rule dialog");
    if (auto failure = keyPress(QStringLiteral("Escape")))
        return failure;
    if (auto failure = gone(field, "after a second Escape"))
        return failure;
    // The dialog's field is gone by now; this tells whether the second Escape went on to the page
    // as well.
    if (!shown(rules))
        return std::string("Escape on the rule dialog also left the added rules");
    if (auto failure = leave(rules, Way::navigation, profile, QStringLiteral("profile")))
        return failure;
    return newWarnings("closing the rule target's drop-down");
}

} // namespace quenzit::road
