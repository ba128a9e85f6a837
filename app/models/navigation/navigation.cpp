/*
 * Builds the navigation entries of the client's own pages and resolves each page label to its QML
 * file. getOriginalItems turns the rows of a constant table into NavigationItem values and takes
 * each builder from pageBuilder, which on its first call makes one builder per PageLabel from the
 * label's enum name and pageSource. The file table also covers home, plans and profile, so those
 * labels have builders although no row of the entry table uses them. Both tables and the builders
 * stay unchanged once they are set up.
 */
#include "models/navigation/navigation.h"

#include <array>
#include <iterator>
#include <utility>

namespace quenzit {

namespace {

using Mode = NavigationItemMode;

struct Entry {
    PageLabel label;
    const char* icon;
    const char* description; // nullptr: none
    bool keep;
    std::vector<Mode> modes;
};

const std::vector<Entry>& entries()
{
    // Filled on the first call and kept for the run; the order of the rows is the order of the
    // returned entries.
    static const std::vector<Entry> table {
        {PageLabel::dashboard, "space_dashboard", nullptr, false, {Mode::mobile, Mode::desktop}},
        {PageLabel::proxies, "article", nullptr, true, {Mode::mobile, Mode::desktop}},
        {PageLabel::profiles, "folder", nullptr, true, {Mode::mobile, Mode::desktop}},
        {PageLabel::requests, "view_timeline", "requestsDesc", true, {Mode::desktop, Mode::more}},
        {PageLabel::connections, "ballot", "connectionsDesc", true, {Mode::desktop, Mode::more}},
        {PageLabel::resources, "storage", "resourcesDesc", true, {Mode::more}},
        {PageLabel::logs, "adb", "logsDesc", true, {Mode::desktop, Mode::more}},
        {PageLabel::tools, "construction", nullptr, true, {Mode::desktop, Mode::mobile}},
    };
    return table;
}

// Each page lives in the folder of its screen, beside its parts. The account home has a page name
// of its own: "HomePage" is the shell that holds every navigation entry, and two components of
// one module cannot share a name.
constexpr std::pair<PageLabel, const char*> kPageFiles[] {
    {PageLabel::dashboard, "dashboard/DashboardPage.qml"},
    {PageLabel::proxies, "proxies/ProxiesPage.qml"},
    {PageLabel::profiles, "profiles/ProfilesPage.qml"},
    {PageLabel::tools, "settings/ToolsPage.qml"},
    {PageLabel::logs, "logs/LogsPage.qml"},
    {PageLabel::requests, "connections/RequestsPage.qml"},
    {PageLabel::resources, "settings/ResourcesPage.qml"},
    {PageLabel::connections, "connections/ConnectionsPage.qml"},
    {PageLabel::home, "accel/home_view/AccelHomePage.qml"},
    {PageLabel::plans, "accel/plans_view/PlansPage.qml"},
    {PageLabel::profile, "accel/profile_view/ProfilePage.qml"},
};
// Compares counts, not labels: a new PageLabel without a row stops the build, and each row has to
// name a different label.
static_assert(std::size(kPageFiles) == enumCount<PageLabel>(), "every page label has its file");

} // namespace

std::vector<NavigationItem> Navigation::getOriginalItems() const
{
    std::vector<NavigationItem> items;
    items.reserve(entries().size());
    for (const Entry& entry : entries()) {
        NavigationItem item;
        item.icon = entry.icon;
        item.label = entry.label;
        // A std::string cannot be made from a null pointer, so a row without a description leaves
        // the optional empty.
        if (entry.description)
            item.description = entry.description;
        item.builder = pageBuilder(entry.label);
        item.keep = entry.keep;
        item.modes = entry.modes;
        items.push_back(std::move(item));
    }
    return items;
}

// Gives an empty string for a label without a row; dashboard gives
// "qrc:/qt/qml/Quenzit/qml/dashboard/DashboardPage.qml".
std::string Navigation::pageSource(PageLabel label)
{
    for (const auto& [each, file] : kPageFiles) {
        if (each == label)
            return std::string("qrc:/qt/qml/Quenzit/qml/") + file;
    }
    return {};
}

const PageBuilder& Navigation::pageBuilder(PageLabel label)
{
    // The array is static because the method returns a reference into it, and because builders
    // compare equal only when they share one object.
    static const auto builders = [] {
        std::array<PageBuilder, enumCount<PageLabel>()> all;
        for (PageLabel each : enumValues<PageLabel>()) {
            PageView view {std::string(enumName(each)), Navigation::pageSource(each)};
            // The view is captured by value, since the local one ends with this pass while the
            // builder lives on.
            all[enumIndex(each)] = PageBuilder([view] { return view; });
        }
        return all;
    }();
    return builders[enumIndex(label)];
}

const Navigation& navigation()
{
    static const Navigation instance;
    return instance;
}

} // namespace quenzit
