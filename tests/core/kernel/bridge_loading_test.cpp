// Loading the pipe-server library: only the build it was made for, with every entry point.
#include "kernel_test_support.h"

#include "core/kernel/ipc_bridge_library.h"

#include <gtest/gtest.h>

namespace quenzit::test {
namespace {

TEST(IpcBridgeLoading, RefusesAnotherBuildAMissingLibraryAndMissingEntryPoints)
{
    ensureQtApp();
    struct Case {
        const char* name;
        QString file;
        const char* error; // expected part of the error, or null when loading succeeds
    };
    const Case cases[] = {
        {"matching build", QStringLiteral(QUENZIT_TEST_BRIDGE_PATH), nullptr},
        {"other content hash", QStringLiteral(QUENZIT_TEST_OTHER_HASH_BRIDGE_PATH), "content hash 7"},
        {"missing library", QStringLiteral("/nonexistent/libIpcBridge.so"), "cannot load"},
        {"missing entry points", QStringLiteral(QUENZIT_TEST_INCOMPLETE_BRIDGE_PATH),
            "lacks initApp, restartIpcServer, sendIpcMessage, stopIpcServer"},
    };
    for (const auto& c : cases) {
        auto result = IpcBridgeLibrary::load(c.file);
        if (!c.error) {
            EXPECT_TRUE(result.library) << c.name << ": " << result.error;
            EXPECT_TRUE(result.error.empty()) << c.name;
        } else {
            EXPECT_FALSE(result.library) << c.name;
            EXPECT_NE(result.error.find(c.error), std::string::npos) << c.name << ": " << result.error;
        }
    }
}

} // namespace
} // namespace quenzit::test
