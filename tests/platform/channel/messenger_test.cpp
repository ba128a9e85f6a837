// The C messenger pair and registrar: direction, exactly-once answers, teardown.
#include "quenzit/channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects answers in the order they arrive. It is passed as user data, so it has to outlive every
// request that may still be answered; an empty answer is stored as an empty string and so is still
// counted.
struct Replies {
    std::vector<std::string> received; // one entry per reply callback
    static void record(const uint8_t* reply, size_t size, void* userData)
    {
        static_cast<Replies*>(userData)->received.emplace_back(reinterpret_cast<const char*>(reply), size);
    }
};

// A handler that answers with its tag and the message, or keeps the handle when told to wait.
struct Endpoint {
    explicit Endpoint(std::string name, bool waits = false)
        : tag(std::move(name))
        , wait(waits)
    { }

    std::string tag;
    bool wait = false;
    // Handles not answered by onMessage; each one keeps its request pending until a response is
    // sent with it or the messenger is destroyed.
    std::vector<QzResponseHandle*> kept;
    int calls = 0;

    static void onMessage(QzMessenger* messenger, const char*, const uint8_t* message, size_t size,
        QzResponseHandle* handle, void* userData)
    {
        auto* self = static_cast<Endpoint*>(userData);
        ++self->calls;
        if (self->wait) {
            self->kept.push_back(handle);
            return;
        }
        // The message comes with a size and need not end in a null byte, so the text is built from
        // both; tag second and message m give second:m.
        const std::string reply = self->tag + ":" + std::string(reinterpret_cast<const char*>(message), size);
        QzMessengerSendResponse(
            messenger, handle, reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
    }
};

// Sends with Replies as the receiver of the answer. The result is 1 when the other end has a
// handler for the channel and 0 when it has none.
int send(QzMessenger* from, const char* channel, const std::string& message, Replies& replies)
{
    return QzMessengerSend(from, channel, reinterpret_cast<const uint8_t*>(message.data()), message.size(),
        &Replies::record, &replies);
}

class MessengerTest : public ::testing::Test {
protected:
    // Destroying one end closes the pair, so app needs no call of its own.
    void TearDown() override { QzMessengerDestroy(plugins); }

    QzMessenger* plugins = QzMessengerCreate();
    QzMessenger* app = QzMessengerPeer(plugins);
};

TEST_F(MessengerTest, DeliversToTheOtherEndInBothDirections)
{
    Endpoint plugin {"plugin"};
    Endpoint application {"app"};
    QzMessengerSetCallback(plugins, "window_ext", &Endpoint::onMessage, &plugin);
    QzMessengerSetCallback(app, "window_ext", &Endpoint::onMessage, &application);
    EXPECT_EQ(QzMessengerPeer(app), plugins);

    Replies replies;
    EXPECT_EQ(send(app, "window_ext", "setWindowCornerPreference", replies), 1);
    EXPECT_EQ(send(plugins, "window_ext", "shouldTerminate", replies), 1);

    // No event loop runs here, so both answers must have arrived before send() returned.
    EXPECT_EQ(replies.received,
        (std::vector<std::string> {"plugin:setWindowCornerPreference", "app:shouldTerminate"}));
    EXPECT_EQ(plugin.calls, 1);
    EXPECT_EQ(application.calls, 1);
    EXPECT_EQ(QzMessengerPendingResponses(plugins), 0u);
    EXPECT_STREQ(QzMessengerChannels(plugins), "window_ext");
}

TEST_F(MessengerTest, AnswersEmptyAtOnceWhenNobodyListens)
{
    Endpoint plugin {"plugin"};
    QzMessengerSetCallback(app, "wifi_ssid", &Endpoint::onMessage, &plugin); // the wrong end

    Replies replies;
    // The handler sits on the sending end, so nothing on the other end takes the message; the
    // sender still gets its one answer, an empty one, and does not wait.
    EXPECT_EQ(send(app, "wifi_ssid", "getSsid", replies), 0);
    EXPECT_EQ(send(app, "unknown", "x", replies), 0);
    EXPECT_EQ(replies.received, (std::vector<std::string> {"", ""}));
    EXPECT_EQ(plugin.calls, 0);
}

TEST_F(MessengerTest, CountsOnlyTheFirstAnswer)
{
    Endpoint plugin {"plugin", true};
    QzMessengerSetCallback(plugins, "c", &Endpoint::onMessage, &plugin);
    Replies replies;
    send(app, "c", "1", replies);
    send(app, "c", "2", replies);
    ASSERT_EQ(plugin.kept.size(), 2u);
    EXPECT_TRUE(replies.received.empty());
    EXPECT_EQ(QzMessengerPendingResponses(app), 2u);

    const uint8_t byte = 'x';
    // Requests may be answered out of order. The second use of the same handle is ignored: one
    // reply arrives and the pending count falls from 2 to 1, not to 0.
    QzMessengerSendResponse(plugins, plugin.kept[1], &byte, 1);
    QzMessengerSendResponse(plugins, plugin.kept[1], &byte, 1);
    EXPECT_EQ(replies.received, (std::vector<std::string> {"x"}));
    EXPECT_EQ(QzMessengerPendingResponses(app), 1u);

    QzMessengerSendResponse(app, plugin.kept[0], nullptr, 0); // either end may answer
    EXPECT_EQ(replies.received, (std::vector<std::string> {"x", ""}));
    EXPECT_EQ(QzMessengerPendingResponses(app), 0u);
}

TEST_F(MessengerTest, ClearsAHandlerOnlyForItsOwner)
{
    Endpoint first {"first"};
    Endpoint second {"second"};
    QzMessengerSetCallback(plugins, "c", &Endpoint::onMessage, &first);
    QzMessengerSetCallback(plugins, "c", &Endpoint::onMessage, &second);
    // The second SetCallback replaced the first, so user data &first no longer matches and nothing
    // is cleared. A late teardown of the old owner thus cannot remove its successor.
    QzMessengerClearCallback(plugins, "c", &first);

    Replies replies;
    send(app, "c", "m", replies);
    EXPECT_EQ(replies.received, (std::vector<std::string> {"second:m"}));

    QzMessengerClearCallback(plugins, "c", &second);
    EXPECT_STREQ(QzMessengerChannels(plugins), "");
}

TEST(Messenger, DestroyAnswersWhatWaitsAndLeavesHoldersSafe)
{
    QzMessenger* plugins = QzMessengerCreate();
    QzMessenger* app = QzMessengerPeer(plugins);
    // Keeps app usable after the destroy below; it is paired with the release at the end.
    QzMessengerRetain(app); // as a channel outliving the runner's teardown does

    Endpoint plugin {"plugin", true};
    QzMessengerSetCallback(plugins, "c", &Endpoint::onMessage, &plugin);
    Replies replies;
    send(app, "c", "1", replies);
    send(app, "c", "2", replies);

    // Both held requests get their empty answer during this call, although their handles are still
    // in plugin.kept.
    QzMessengerDestroy(app);
    EXPECT_EQ(replies.received, (std::vector<std::string> {"", ""}));
    EXPECT_EQ(QzMessengerPendingResponses(app), 0u);

    // Closed: late answers are ignored, handlers no longer install, sends answer empty at once.
    const uint8_t byte = 'x';
    QzMessengerSendResponse(plugins, plugin.kept[0], &byte, 1);
    QzMessengerSetCallback(plugins, "c", &Endpoint::onMessage, &plugin);
    EXPECT_EQ(send(app, "c", "3", replies), 0);
    EXPECT_EQ(replies.received, (std::vector<std::string> {"", "", ""}));
    EXPECT_EQ(plugin.calls, 2);
    QzMessengerDestroy(plugins); // a second destroy does nothing
    QzMessengerRelease(app);
}

TEST(Messenger, SurvivesBeingDestroyedByTheHandler)
{
    struct Closer {
        static void onMessage(
            QzMessenger* messenger, const char*, const uint8_t*, size_t, QzResponseHandle*, void*)
        {
            // Closes the pair while its own message is being delivered, without answering. The
            // send still returns 1 because a handler took the message, and the destroy supplies
            // the one empty answer.
            QzMessengerDestroy(messenger);
        }
    };
    QzMessenger* plugins = QzMessengerCreate();
    QzMessengerSetCallback(plugins, "c", &Closer::onMessage, nullptr);
    Replies replies;
    EXPECT_EQ(send(QzMessengerPeer(plugins), "c", "m", replies), 1);
    EXPECT_EQ(replies.received, (std::vector<std::string> {""}));
}

TEST(Registrar, OwnsItsPluginsAndDestroysThemLastFirst)
{
    // Static because the destroy callback must convert to a plain function pointer and so cannot
    // capture a local. It outlives the test, hence the clear.
    static std::vector<int> destroyed;
    destroyed.clear();
    QzMessenger* plugins = QzMessengerCreate();
    QzRegistrar* registrar = QzRegistrarCreate(plugins, "skerrin");
    EXPECT_EQ(QzRegistrarGetMessenger(registrar), plugins);
    EXPECT_STREQ(QzRegistrarPluginName(registrar), "skerrin");

    int first = 1;
    int second = 2;
    const auto destroy = [](void* plugin) { destroyed.push_back(*static_cast<int*>(plugin)); };
    QzRegistrarAddPlugin(registrar, &first, destroy);
    QzRegistrarAddPlugin(registrar, &second, destroy);
    QzMessengerDestroy(plugins); // the registrar's reference keeps the memory
    // Plugins belong to the registrar, so closing the messenger leaves them alone.
    EXPECT_TRUE(destroyed.empty());

    QzRegistrarDestroy(registrar);
    EXPECT_EQ(destroyed, (std::vector<int> {2, 1}));
}

} // namespace
