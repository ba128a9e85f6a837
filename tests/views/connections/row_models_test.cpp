/*
 * Checks that the tracker and log list models take a complete new list and turn it into row
 * changes instead of a reset. The tests hand a model one list after another, read the rows back
 * through its roles, and count the signals sent in between with QSignalSpy. Spies are created
 * after the starting list is set, so that filling the model is not counted. One test splits the
 * update into its two halves, planning against a snapshot and applying the plan, to show how a
 * plan goes stale.
 */
#include "views/connections/log_list_model.h"
#include "views/connections/tracker_list_model.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace quenzit {
namespace {

// The records share one upload value and otherwise differ only by id. Passing another upload for
// an id that is already shown therefore makes it a changed record under the same identity.
std::vector<TrackerInfo> trackersWithIds(std::initializer_list<const char*> ids, std::int64_t upload = 0)
{
    std::vector<TrackerInfo> list;
    for (const char* id : ids) {
        TrackerInfo info;
        info.id = id;
        info.upload = upload;
        list.push_back(info);
    }
    return list;
}

// Reads the ids through data() and IdRole, the way a view would, so a wrong row mapping shows up
// here too.
std::vector<std::string> modelIds(const TrackerListModel& model)
{
    std::vector<std::string> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.push_back(model.data(model.index(row), TrackerListModel::IdRole).toString().toStdString());
    return ids;
}

TEST(TrackerListModel, AppliesEveryChangeByDifferenceKeepingRowsOfKeptIds)
{
    struct Step {
        std::vector<TrackerInfo> next;
        std::vector<std::string> expected;
    };
    // One model runs through these lists in order, so each is compared with the one before it. In
    // the second, a and c go, b and d stay while their upload rises from 0 to 10, and e and f are
    // new. The fourth drops x and y as well as reversing the rest.
    const std::vector<Step> steps = {
        {trackersWithIds({"a", "b", "c", "d"}), {"a", "b", "c", "d"}},
        {trackersWithIds({"b", "d", "e", "f"}, 10), {"b", "d", "e", "f"}}, // removals, changes, appends
        {trackersWithIds({"x", "b", "y", "d", "e", "f"}, 10), {"x", "b", "y", "d", "e", "f"}}, // inserts
        {trackersWithIds({"f", "e", "d", "b"}, 10), {"f", "e", "d", "b"}}, // reversed
        {trackersWithIds({}), {}},
    };
    TrackerListModel model;
    // Watches the model's signals and answers during the changes below and aborts the program at
    // the first breach of the model contract, which the comparisons of ids alone would miss.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        QPersistentModelIndex kept;
        std::string keptId;
        // The model is empty on the first pass, so nothing is kept there. Later passes follow row
        // 1: b moves to row 0, then d to row 3, then b to row 3, and e disappears with the last
        // list.
        if (model.rowCount() > 1) {
            kept = model.index(1);
            keptId = modelIds(model)[1];
        }
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRecords(steps[i].next);
        EXPECT_EQ(modelIds(model), steps[i].expected) << "step " << i;
        // A reset could show the right ids as well, but views would lose their selection and
        // persistent indexes.
        EXPECT_EQ(resets.count(), 0) << "step " << i;
        const bool stays = std::find(steps[i].expected.begin(), steps[i].expected.end(), keptId)
            != steps[i].expected.end();
        // A kept id that is missing from the new list has no row to point at, so its index is left
        // unchecked.
        if (!keptId.empty() && stays) {
            ASSERT_TRUE(kept.isValid()) << "step " << i;
            EXPECT_EQ(kept.data(TrackerListModel::IdRole).toString().toStdString(), keptId) << "step " << i;
        }
    }
}

TEST(TrackerListModel, ChangedRecordsReportTheirRowOnly)
{
    TrackerListModel model;
    model.setRecords(trackersWithIds({"a", "b", "c"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    std::vector<TrackerInfo> next = trackersWithIds({"a", "b", "c"});
    next[1].download = 5;
    model.setRecords(next);
    // Stops the test here when no signal came, since first() below needs an entry in the list.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), 1);
}

// Neighbouring changed rows come as one range; a row that stays as it was splits the ranges.
TEST(TrackerListModel, NeighbouringChangesComeAsOneRange)
{
    TrackerListModel model;
    model.setRecords(trackersWithIds({"a", "b", "c", "d", "e"}));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    std::vector<TrackerInfo> next = trackersWithIds({"a", "b", "c", "d", "e"});
    for (const int row : {0, 1, 3, 4})
        next[static_cast<std::size_t>(row)].upload = 7;
    model.setRecords(next);
    ASSERT_EQ(changed.count(), 2);
    // Gives the first and last row of one dataChanged signal; its arguments 0 and 1 are the top
    // left and bottom right index, both inclusive.
    const auto range = [&](int signal) {
        return std::make_pair(changed.at(signal).at(0).value<QModelIndex>().row(),
            changed.at(signal).at(1).value<QModelIndex>().row());
    };
    EXPECT_EQ(range(0), std::make_pair(0, 1));
    EXPECT_EQ(range(1), std::make_pair(3, 4));
    EXPECT_EQ(model.record(3).upload, 7);
}

// A refresh that changes only the traffic reports the row's second line and nothing else; a
// change no row shows replaces the record without a signal; a new chain reports the chips.
TEST(TrackerListModel, ReportsOnlyTheRolesWhoseTextChanged)
{
    struct Case {
        const char* name;
        std::function<void(TrackerInfo&)> change;
        QList<int> roles; // empty: no signal
    };
    // The roles are compared as lists, so their order counts too: the last case expects the title
    // before the second line.
    const std::vector<Case> cases = {
        {"traffic", [](TrackerInfo& info) { info.download += 4096; }, {TrackerListModel::SourceRestRole}},
        {"rule", [](TrackerInfo& info) { info.rule = "Domain"; }, {}},
        {"chains", [](TrackerInfo& info) { info.chains.push_back("Japan"); }, {TrackerListModel::ChainsRole}},
        {"host and process",
            [](TrackerInfo& info) {
                info.metadata.host = "example.com";
                info.metadata.process = "mail";
            },
            {TrackerListModel::TitleRole, TrackerListModel::SourceRestRole}},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps the change of one case out of the next one's
        // comparison.
        TrackerListModel model;
        model.setRecords(trackersWithIds({"a", "b"}));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        std::vector<TrackerInfo> next = trackersWithIds({"a", "b"});
        c.change(next[1]);
        model.setRecords(next);
        // Checked before the signals, because the rule case ends at the continue below and must
        // still show that the record was replaced.
        EXPECT_EQ(model.record(1), next[1]) << c.name;
        if (c.roles.isEmpty()) {
            EXPECT_EQ(changed.count(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 1) << c.name;
        EXPECT_EQ(changed.first().at(2).value<QList<int>>(), c.roles) << c.name;
    }
}

// A plan is worked out away from the model's thread against a snapshot; once the rows changed
// after that snapshot the plan would place rows wrongly, so it is refused and changes nothing.
TEST(TrackerListModel, APlanFromAnEarlierSnapshotIsRefused)
{
    TrackerListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setRecords(trackersWithIds({"a", "b", "c"}));
    const std::vector<TrackerInfo> first = trackersWithIds({"c", "d"}, 3);
    const std::vector<TrackerInfo> second = trackersWithIds({"a", "e"});
    // Planning takes pointers to the records, so the list they point into must outlive their use
    // and must not be resized meanwhile.
    const auto pointers = [](const std::vector<TrackerInfo>& list) {
        std::vector<const TrackerInfo*> out;
        for (const TrackerInfo& info : list)
            out.push_back(&info);
        return out;
    };
    // Both plans start from the same rows a, b and c. Applying either one makes the other
    // outdated.
    TrackerRowsPlan toFirst = planTrackerRows(model.snapshot(), pointers(first));
    TrackerRowsPlan toSecond = planTrackerRows(model.snapshot(), pointers(second));

    // Collects the row objects the model lets go of, so the caller decides when they are
    // destroyed.
    std::vector<TrackerRowPtr> released;
    ASSERT_TRUE(model.apply(std::move(toFirst), &released));
    EXPECT_EQ(modelIds(model), (std::vector<std::string> {"c", "d"}));
    EXPECT_EQ(model.record(0).upload, 3);
    EXPECT_EQ(released.size(), 3u) << "a and b removed, c replaced by its new version";

    // This plan would keep a and add e, but the rows are now c and d, so the model has to come out
    // of the call as it went in.
    EXPECT_FALSE(model.apply(std::move(toSecond)));
    EXPECT_EQ(modelIds(model), (std::vector<std::string> {"c", "d"}));
}

// Level and time are the same for each line, so only the payload tells them apart.
Log lineOf(int number)
{
    return Log {LogLevel::info, "line " + std::to_string(number), "2025-01-01 00:00:00"};
}

TEST(LogListModel, ShowsNewestFirstAndFollowsTheBoundWithoutResets)
{
    LogListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<Log> lines;
    for (int i = 0; i < 5; ++i)
        lines.push_back(lineOf(i));
    model.setLines(lines);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Two dropped at the front, three appended: the bound of 6 lines.
    lines.erase(lines.begin(), lines.begin() + 2);
    for (int i = 5; i < 8; ++i)
        lines.push_back(lineOf(i));
    model.setLines(lines);
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.data(model.index(0), LogListModel::PayloadRole).toString(), QStringLiteral("line 7"));
    EXPECT_EQ(model.data(model.index(5), LogListModel::PayloadRole).toString(), QStringLiteral("line 2"));

    // A filtered list that does not continue the shown one replaces every row.
    model.setLines({lineOf(3), lineOf(6)});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0), LogListModel::PayloadRole).toString(), QStringLiteral("line 6"));
    EXPECT_EQ(model.data(model.index(1), LogListModel::PayloadRole).toString(), QStringLiteral("line 3"));
}

} // namespace
} // namespace quenzit
