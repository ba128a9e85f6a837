// The kernel entry of the group list: one "getProxies" request, the debug line, the built list.
#include "await_task.h"

#include "core/kernel/core_controller.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

// Answers at once from the canned reply and ignores the arguments. Noting each method lets the
// test prove that only a single request went out.
struct CannedProxies final : CoreHandlerInterface {
    std::optional<Json> reply; // none: the kernel does not answer
    std::vector<ActionMethod> sent;

    QCoro::Task<std::optional<ActionResult>> invokeGuarded(
        ActionMethod method, Json, ReplyKind, std::optional<std::chrono::milliseconds>) override
    {
        sent.push_back(method);
        if (!reply)
            co_return std::nullopt;
        ActionResult result;
        result.method = method;
        result.data = *reply;
        co_return result;
    }
    bool isConnected() const override { return true; }
};

// Every step succeeds immediately; for preload, success is the empty text.
struct NoLifecycle final : CoreLifecycle {
    QCoro::Task<std::string> preload() override { co_return std::string(); }
    QCoro::Task<bool> shutdown(bool) override { co_return true; }
    QCoro::Task<bool> destroy() override { co_return true; }
};

TEST(ProxiesGroups, AsksTheKernelOnceLogsGlobalAndSorts)
{
    QTemporaryDir dir;
    AppPath paths {
        AppPath::Folders {dir.filePath(QStringLiteral("home")), dir.path(), dir.path(), dir.path()},
        [] { return std::string("t"); }};
    CannedProxies kernel;
    NoLifecycle lifecycle;
    // Declared before the controller because the log function given to it writes here by
    // reference.
    std::vector<std::pair<LogLevel, std::string>> lines;
    CoreController controller {kernel, lifecycle, paths, CoreController::kGeoAssetPrefix,
        [&lines](LogLevel level, const std::string& text) { lines.emplace_back(level, text); }};

    // The group lists "b" before "A", so sorting by name has to change the order: the result
    // starts with "A".
    kernel.reply = Json {
        {"proxies",
            {{"GLOBAL", {{"name", "GLOBAL"}, {"type", "Selector"}, {"all", {"b", "A"}}, {"now", "A"}}},
                {"b", {{"name", "b"}, {"type", "Shadowsocks"}}},
                {"A", {{"name", "A"}, {"type", "Shadowsocks"}}}}},
        {"all", {"GLOBAL"}}};
    const std::vector<Group> groups
        = testkit::awaitTask(controller.getProxiesGroups(ProxiesSortType::name, {}, {}, "http://test/"));
    EXPECT_EQ(kernel.sent, (std::vector<ActionMethod> {ActionMethod::getProxies}));
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0].all.size(), 2u);
    EXPECT_EQ(groups[0].all[0].name, "A");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::info);
    // The debug line shows the kernel's own order, "b,A", so it must be built from the raw reply
    // and not from the sorted groups.
    EXPECT_EQ(lines[0].second,
        "[GlobalModeDebug] raw getProxies GLOBAL: type=Selector now=A all.count=2 all.first10=b,A "
        "topLevelAll.first10=GLOBAL");

    // Without a reply the list is empty rather than an error, and the log gets one warning in
    // place of the info line. Clearing the lines first keeps the count of one meaningful.
    kernel.reply.reset();
    lines.clear();
    EXPECT_TRUE(testkit::awaitTask(controller.getProxiesGroups(ProxiesSortType::none, {}, {}, "")).empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::warning);
}

} // namespace
} // namespace quenzit::test
