// A profile's parsed configuration as its state holder reads it from the stand-in kernel.
#include "stand_in_fixture.h"

#include "providers/clash_config_holder.h"

namespace quenzit::test {
namespace {

// The holders' view of the kernel, over the fixture's controller.
class ControllerKernel final : public KernelProviderSource {
public:
    explicit ControllerKernel(CoreController& controller)
        : controller_(controller)
    { }
    QCoro::Task<std::vector<ExternalProvider>> getExternalProviders() override
    {
        return controller_.getExternalProviders();
    }
    QCoro::Task<Json> getConfig(std::int64_t profileId) override { return controller_.getConfig(profileId); }

private:
    // Held by reference, not owned: the controller must outlive this object.
    CoreController& controller_;
};

TEST_F(StandInKernel, TheConfigurationHolderShowsTheKernelsParseOrItsRefusal)
{
    startService();
    // The reply holds one proxy, one group, one provider and one rule. The provider's value is
    // spelled Json::object() because empty braces would make a null.
    startKernel({{"methods",
        {{"getConfig",
            {{"reply",
                {{"proxies", {{{"name", "A"}, {"type", "Shadowsocks"}}}},
                    {"proxy-groups", {{{"name", "G"}, {"type", "select"}, {"proxies", {"A"}}}}},
                    {"proxy-providers", {{"p1", Json::object()}}}, {"rule", {"MATCH,G"}}}}}}}}});
    ASSERT_TRUE(waitConnected());
    ControllerKernel kernelSource(*controller);
    StateServices services;
    services.kernel = &kernelSource;
    ProviderContainer container({stateServicesProvider.overrideWithValue(services)});
    auto kept = container.listen(clashConfigProvider(3), [](const auto*, const auto&) {});
    // Loading also ends when the read fails, so the next assertion checks that a value came rather
    // than an error.
    ASSERT_TRUE(pump([&] { return !container.read(clashConfigProvider(3)).isLoading(); }));
    const AsyncValue<ClashConfig> value = container.read(clashConfigProvider(3));
    ASSERT_TRUE(value.valueOrNull()) << "no configuration arrived";
    // Proxies and groups share one map: A keeps its type, G's "select" becomes "Selector", and
    // provider p1 adds no entry.
    EXPECT_EQ(value.valueOrNull()->proxyTypeMap, (OrderedTextMap {{"A", "Shadowsocks"}, {"G", "Selector"}}));
    ASSERT_EQ(value.valueOrNull()->rules.size(), 1u);
    // "MATCH,G" has no payload between its type and its target, so G must be read from the second
    // field.
    EXPECT_EQ(value.valueOrNull()->rules[0].ruleTarget, "G");
    EXPECT_EQ(requests().back()["method"], "getConfig");
    stopKernel();
    // Without this wait, waitConnected() below could succeed on the first kernel's connection.
    ASSERT_TRUE(pump([&] { return !service->isConnected(); }));

    startKernel({{"methods", {{"getConfig", {{"reply", "yaml: line 3: bad indentation"}, {"code", -1}}}}}});
    ASSERT_TRUE(waitConnected());
    // Profile 4 has no result yet, whereas 3 already holds the first kernel's configuration.
    auto refused = container.listen(clashConfigProvider(4), [](const auto*, const auto&) {});
    // Waiting for the error itself keeps a null exception_ptr from reaching rethrow_exception.
    ASSERT_TRUE(pump([&] { return container.read(clashConfigProvider(4)).error() != nullptr; }));
    try {
        std::rethrow_exception(container.read(clashConfigProvider(4)).error());
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "yaml: line 3: bad indentation");
    }
}

} // namespace
} // namespace quenzit::test
