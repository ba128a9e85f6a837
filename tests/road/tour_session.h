// A tour through the running client the way a user drives it, over the same processes as the
// main road (the fake account service, the runner with its UI driver and the stand-in kernel):
// signed in, every page reachable from the side bar, the user centre and the tools page is
// opened the way the product opens it and left by its back arrow, Escape, Alt+Left, the mouse's
// back button and the side bar (the bottom bar in the narrow view); at 1280 and at 400 wide, and
// once across a switch from narrow to wide with pages pushed. A ticket's conversation goes back
// to the ticket list first, a new ticket's dialog closes with Escape, and a tooltip shown holds no
// way back nor covers the title bar. The script editor asks about unsaved text on every way back
// and leaves to the script list; a dialog over a pushed page keeps back for itself; a switch of
// the bottom bar followed by a widening leaves the page shown filling the content area. The popups
// the controllers open from their signals must show; in the dark theme every toured page and the
// title bar must be dark, and a theme switch on the theme page keeps the user there. With the text
// scale set to 140 % on the theme page, one page of each family (account pages, their dialogs,
// client pages and dialogs, both bars) draws every text at that scale and none cut off, at 1280
// and at 400 wide. After a change of width every page pushed shows on top and Escape walks back
// one page at a time; a side sheet open while the window narrows stays at the window's edge and
// leaves nothing over the page when it closes; an emptied list page shows its picture centred
// with its text below; Escape closes the rule dialog's target drop-down before the dialog.
#pragma once

#include "road_session.h"

#include <QJsonObject>
#include <QRectF>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace quenzit::road {

class TourSession : public RoadSession {
public:
    using RoadSession::RoadSession;

    // The whole tour; the first failing step ends it.
    std::optional<RoadFailure> tour();
    // Pages entered, per leaving way, for the report.
    const QStringList& visits() const { return visits_; }

    // The lines of the client's output that are QML or Qt warnings.
    static QStringList warningLines(const QByteArray& output);

protected:
    // How a page is left.
    enum class Way { arrow, escape, altLeft, mouseBack, navigation };
    static const char* wayName(Way way);

    // A page reachable from an entry of the user centre or the tools page.
    struct Page {
        QString entry; // pressed to open it
        QString page; // the page's object name
    };

    std::optional<std::string> start();
    std::optional<std::string> wideTour();
    std::optional<std::string> overridePage();
    std::optional<std::string> controllerPopups();
    std::optional<std::string> controllerAccess();
    std::optional<std::string> ticketSteps();
    std::optional<std::string> darkTheme();
    std::optional<std::string> narrowTour();
    std::optional<std::string> narrowToWide();
    std::optional<std::string> largeText();
    std::optional<std::string> signOut();
    std::optional<std::string> scriptEditorBack();
    std::optional<std::string> dialogOverPage();
    std::optional<std::string> narrowSwitchThenWide();
    std::optional<std::string> deepPushAcrossWidths();
    std::optional<std::string> sideSheetNarrowed();
    std::optional<std::string> emptyInputPage();
    // On a list input page, ticks the first entry and deletes it: the page then shows its empty
    // state.
    std::optional<std::string> deleteFirstEntry();
    std::optional<std::string> ruleTargetEscape();

    std::optional<std::string> resize(int width, int height);
    // The navigation entry (side bar or bottom bar) of a label.
    QString entryName(const QString& label) const;
    std::optional<std::string> toEntry(const QString& label, const QString& page);
    // Opens `page` from `from` (shown) by pressing `entry`.
    std::optional<std::string> open(const QString& from, const Page& page);
    // Leaves `page` by `way`, back to `to`; for Way::navigation the entry `label` is tapped.
    std::optional<std::string> leave(const QString& page, Way way, const QString& to, const QString& label);
    // Asks to go back from `page` by `way` once, whatever comes of it.
    std::optional<std::string> pressBack(const QString& page, Way way, const QString& label);
    // The page shown fills the content area beside the side bar and is what is drawn across it.
    std::optional<std::string> fillsContent(const QString& page);
    // `name` is what the window draws across the top of it: shown on top, nothing laid over it.
    std::optional<std::string> onTop(const QString& name);
    // Leaves each page of `pages` (the top one first) by one Escape each, the next one then on top.
    std::optional<std::string> escapeThrough(const QStringList& pages);
    // Where an item is drawn in the window, when it is shown.
    std::optional<QRectF> rectOf(const QString& name);
    // Opens the tools page from the user centre.
    std::optional<std::string> openTools();
    std::optional<std::string> gone(const QString& name, const std::string& why);
    // A key as the window system hands it over, once the notice is closed and the window settled.
    std::optional<std::string> keyPress(const QString& key, const QString& mods = {});
    std::optional<std::string> settledPastTheNotice();
    // Rests the pointer on `name`, once nothing lies over it, and waits for its tooltip.
    std::optional<std::string> showToolTip(const QString& name);
    // The page's background, as drawn, is dark: the content area's mean brightness.
    std::optional<std::string> dark(const QString& page);
    // Sets the text scale on the theme page: its switch, then the slider as far as it goes.
    std::optional<std::string> setLargeText(bool on);
    // Once `ready` shows, no shown text of the window is cut off, and every one is drawn at the
    // large scale (none below the smallest size the views use, scaled).
    std::optional<std::string> textsWhole(const QString& where, const QString& ready);
    // Opens each family's pages at the current width and looks at their texts.
    std::optional<std::string> largeTextPages();

    // Fails when the client printed a warning since the last look.
    std::optional<std::string> newWarnings(const std::string& when);

    bool wide_ = true;
    int width_ = 0;
    qsizetype warningsSeen_ = 0;
    bool checkDark_ = false;
    QStringList visits_;
};

} // namespace quenzit::road
