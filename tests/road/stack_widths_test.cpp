// A navigator's stack built at one width and shown at another, through the running client. From
// the user centre (entered from the side bar or the bottom bar) the tools page is pushed, then
// Advanced configuration and DNS from their rows: a row grows into its page in the narrow layout
// and pushes it in the wide one. For each change of width (400 to 1280, 1280 to 400, 400 to 1280
// to 400) and each state of the stack before it (a page open, a page opened and closed, two
// deep), DNS is pushed, left and pushed again after the change; exactly the page opened last is
// shown at every step, and the back arrow and Escape walk back one page at a time, down to the
// user centre; a tap on the user centre's entry returns to it in one step. Once more in Russian. The client's
// log holds no QML or Qt warning throughout.
#include "road_report.h"
#include "tour_session.h"

#include <QDir>
#include <QJsonArray>

#include <cstdio>
#include <deque>

#include <gtest/gtest.h>

namespace quenzit::road {
namespace {

const QString kProfile = QStringLiteral("profilePage");
const QString kTools = QStringLiteral("toolsPage");
const QString kAdvanced = QStringLiteral("advancedConfigView");
const QString kDns = QStringLiteral("dnsView");

// The stack before the change of width, above the tools page.
enum class Before { pageOpen, openedAndClosed, twoDeep };

const char* beforeName(Before before)
{
    switch (before) {
    case Before::pageOpen:
        return "a page open";
    case Before::openedAndClosed:
        return "a page opened and closed";
    case Before::twoDeep:
        return "two deep";
    }
    return "?";
}

class StackWidthsSession : public TourSession {
public:
    using TourSession::TourSession;

    std::optional<RoadFailure> run()
    {
        if (!home_.isValid())
            return RoadFailure {"start", "no temporary home folder"};
        std::vector<Step> steps {{"start and sign in", [this] { return start(); }}};
        names_.clear();
        for (const std::vector<int>& widths :
            {std::vector<int> {400, 1280}, std::vector<int> {1280, 400}, std::vector<int> {400, 1280, 400}}) {
            for (const Before before : {Before::pageOpen, Before::openedAndClosed, Before::twoDeep}) {
                std::string name;
                for (const int width : widths)
                    name += (name.empty() ? "" : " to ") + std::to_string(width);
                names_.push_back(name + " wide, " + beforeName(before));
                steps.push_back(
                    {names_.back().c_str(), [this, widths, before] { return widthCase(widths, before); }});
            }
        }
        steps.push_back({"400 to 1280 wide, two deep: a tap on the user centre's entry returns to it",
            [this] { return entryReturns(); }});
        steps.push_back({"in Russian: 400 to 1280 wide, a page open", [this] { return inRussian(); }});
        return runSteps(steps, QStringLiteral("stack-widths-at-failure"));
    }

private:
    // Exactly `page` of the four is shown, and nothing of another is drawn across it.
    std::optional<std::string> alone(const QString& page, const std::string& when)
    {
        std::string seen;
        const bool only = eventually([&] {
            if (!shown(page)) {
                seen = "\"" + page.toStdString() + "\" is not shown";
                return false;
            }
            QStringList others;
            for (const QString& other : {kProfile, kTools, kAdvanced, kDns}) {
                if (other != page && shown(other))
                    others << other;
            }
            if (!others.isEmpty()) {
                seen = "\"" + page.toStdString() + "\" is shown with "
                    + others.join(QStringLiteral(", ")).toStdString();
                return false;
            }
            // Across its body, where a page that shows through would draw its rows.
            const auto rect = rectOf(page);
            if (!rect)
                return false;
            for (const double across : {0.25, 0.5, 0.75}) {
                for (const double down : {0.3, 0.6}) {
                    const QPointF point(
                        rect->left() + rect->width() * across, rect->top() + rect->height() * down);
                    const QJsonArray names
                        = call({{QStringLiteral("op"), QStringLiteral("pick")},
                                   {QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}})
                              .value(QStringLiteral("names"))
                              .toArray();
                    for (const QString& other : {kProfile, kTools, kAdvanced, kDns}) {
                        if (other != page && names.contains(other)) {
                            seen = "at " + std::to_string(int(point.x())) + ", "
                                + std::to_string(int(point.y())) + " the window draws \""
                                + other.toStdString() + "\" through \"" + page.toStdString() + "\"";
                            return false;
                        }
                    }
                }
            }
            return true;
        });
        if (!only)
            return when + ": " + seen;
        if (auto failure = onTop(page))
            return when + ": " + *failure;
        return std::nullopt;
    }

    // Opens `page` by one press on `entry` of the page shown.
    std::optional<std::string> openOnce(const QString& from, const QString& entry, const QString& page)
    {
        if (auto failure = waitShown(entry))
            return "\"" + from.toStdString() + "\" shows no \"" + entry.toStdString() + "\": " + *failure;
        if (auto failure = press(entry))
            return failure;
        if (!eventually([&] { return shown(page); }))
            return "one press on \"" + entry.toStdString() + "\" does not open \"" + page.toStdString()
                + "\"";
        return alone(page, "\"" + page.toStdString() + "\" opened at " + std::to_string(width_) + " wide");
    }

    // Leaves `page` by one press of `way`, to `to`.
    std::optional<std::string> backOnce(const QString& page, Way way, const QString& to)
    {
        if (auto failure = pressBack(page, way, {}))
            return failure;
        if (auto failure = gone(page, std::string("after one press of ") + wayName(way)))
            return failure;
        return alone(to,
            "back from \"" + page.toStdString() + "\" by " + wayName(way) + " at " + std::to_string(width_)
                + " wide");
    }

    std::optional<std::string> openDns() { return openOnce(kAdvanced, QStringLiteral("dns"), kDns); }

    std::optional<std::string> widthCase(const std::vector<int>& widths, Before before)
    {
        if (auto failure = resize(widths.front(), 800))
            return failure;
        if (auto failure = toEntry(QStringLiteral("profile"), kProfile))
            return failure;
        if (auto failure = alone(kProfile, "the user centre"))
            return failure;
        if (auto failure = openOnce(kProfile, QStringLiteral("supportTools"), kTools))
            return failure;
        if (auto failure = openOnce(kTools, QStringLiteral("AdvancedConfigItem"), kAdvanced))
            return failure;
        QString top = kAdvanced;
        if (before != Before::pageOpen) {
            if (auto failure = openDns())
                return failure;
            top = kDns;
        }
        if (before == Before::openedAndClosed) {
            if (auto failure = backOnce(kDns, Way::arrow, kAdvanced))
                return failure;
            top = kAdvanced;
        }
        for (std::size_t i = 1; i < widths.size(); ++i) {
            if (auto failure = resize(widths[i], 800))
                return failure;
            if (auto failure = alone(top, "after the change to " + std::to_string(widths[i]) + " wide"))
                return failure;
            if (top == kDns) {
                if (auto failure = backOnce(kDns, Way::escape, kAdvanced))
                    return failure;
            }
            // Pushed, left and pushed again.
            if (auto failure = openDns())
                return failure;
            top = kDns;
            if (i + 1 < widths.size())
                continue;
            if (auto failure = backOnce(kDns, Way::arrow, kAdvanced))
                return failure;
            if (auto failure = openDns())
                return failure;
        }
        // Escape walks back one page at a time, down to the user centre.
        if (auto failure = backOnce(kDns, Way::escape, kAdvanced))
            return failure;
        if (auto failure = backOnce(kAdvanced, Way::escape, kTools))
            return failure;
        if (auto failure = backOnce(kTools, Way::escape, kProfile))
            return failure;
        return newWarnings("pushing pages across a change of width");
    }

    // Pages pushed at both widths, then the entry shown tapped: the user centre in one step, drawn
    // as it was when the narrow push covered it.
    std::optional<std::string> entryReturns()
    {
        if (auto failure = resize(400, 800))
            return failure;
        if (auto failure = toEntry(QStringLiteral("profile"), kProfile))
            return failure;
        if (auto failure = openOnce(kProfile, QStringLiteral("supportTools"), kTools))
            return failure;
        if (auto failure = openOnce(kTools, QStringLiteral("AdvancedConfigItem"), kAdvanced))
            return failure;
        if (auto failure = resize(1280, 800))
            return failure;
        if (auto failure = openDns())
            return failure;
        if (auto failure = pressBack(kDns, Way::navigation, QStringLiteral("profile")))
            return failure;
        if (auto failure = gone(kDns, "after a tap on the user centre's entry"))
            return failure;
        if (auto failure = alone(kProfile, "after a tap on the user centre's entry"))
            return failure;
        return newWarnings("returning to the user centre");
    }

    std::optional<std::string> inRussian()
    {
        // The language is chosen on the tools page, the user centre's own.
        if (auto failure = resize(1280, 800))
            return failure;
        if (auto failure = toEntry(QStringLiteral("profile"), kProfile))
            return failure;
        if (auto failure = openOnce(kProfile, QStringLiteral("supportTools"), kTools))
            return failure;
        if (auto failure = press(QStringLiteral("LocaleItem")))
            return failure;
        // The options: the default, then en, ja, ru and zh_CN.
        const QString russian = QStringLiteral("option3");
        if (auto failure = waitShown(russian))
            return "the language row opens no choice: " + *failure;
        if (auto failure = press(russian))
            return failure;
        if (auto failure = gone(russian, "after choosing Russian"))
            return failure;
        if (auto failure = backOnce(kTools, Way::arrow, kProfile))
            return failure;
        return widthCase({400, 1280}, Before::pageOpen);
    }

    // The steps' names, in place as long as the steps run.
    std::deque<std::string> names_;
};

} // namespace
} // namespace quenzit::road

TEST(StackWidths, APagePushedAfterAChangeOfWidthShowsAloneAndBackWalksTheWayIn)
{
    const QString shots = QDir::current().filePath(QStringLiteral("stack-widths-shots"));
    QDir(shots).removeRecursively();
    quenzit::road::StackWidthsSession session({QStringLiteral(QUENZIT_ROAD_RUNNER),
        QStringLiteral(QUENZIT_ROAD_ACCOUNT_FAKE), shots, QString(), 1280, 800});
    quenzit::road::reportRoadRun(session, session.run(), QStringLiteral("stack-widths"));
}
