/*
 * Downloads, checks and stores profile files against a real HTTP server on the local machine, with
 * the kernel's verdict and the clock faked. New content is written to a file for the validator and
 * reaches the profile's path after an accepting answer. The tests compare the returned profile,
 * the file at that path and whatever is left behind. An HTTP error, an exceeded bound, a rejection
 * or a missing answer must leave that path as it was. The clock moves when a test advances it, so
 * time stamps are compared exactly. Script bodies, kept by ScriptFiles, are covered at the end.
 */
#include "core/override/script_files.h"
#include "core/profiles/profile_extension.h"

#include "await_task.h"
#include "common/http/qt_http_client.h"
#include "common/http/request.h"
#include "common/time/fake_clock.h"
#include "local_http_server.h"
#include "qt_app.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace quenzit {
namespace {

using test::LocalHttpServer;

// Stands in for the kernel: notes what it was asked to check and answers as told.
class FakeValidator : public ConfigValidator {
public:
    // Reads content and permissions during the call, because the file handed over may be temporary
    // and gone by the time a test looks.
    QCoro::Task<std::optional<std::string>> validateConfig(QString path) override
    {
        QFile file(path);
        checked.push_back(
            {path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), file.permissions()});
        co_return answer;
    }

    struct Check {
        QString path;
        QByteArray content;
        QFile::Permissions permissions;
    };
    // Three kinds of answer: an empty string accepts, a text is the reason for a rejection, and no
    // value means the kernel did not answer.
    std::optional<std::string> answer = std::string();
    std::vector<Check> checked;
};

// Qt reports the rights of the owner and of the current user as separate flags. For a file of
// one's own both sets are present, so an exact comparison has to name both.
constexpr QFile::Permissions ownerOnly
    = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

class ProfileDownloadTest : public ::testing::Test {
protected:
    // The marker keeps a missing file apart from an empty one, a difference the test of file()
    // depends on.
    QByteArray profileFile(const Profile& profile) const
    {
        QFile file(paths_.getProfilePath(profile.id));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Stores content directly, past the code under test. Write-only mode truncates, so an existing
    // file is replaced whole.
    void writeProfileFile(const Profile& profile, const QByteArray& content) const
    {
        QDir().mkpath(paths_.profilesPath());
        QFile file(paths_.getProfilePath(profile.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Lists plain files in the temporary directory and files beside the profiles with something
    // after ".yaml.": a name like "42.yaml.tmp" is caught, while "42.yaml" itself is not.
    QStringList leftovers() const
    {
        return QDir(temp_).entryList(QDir::Files)
            + QDir(paths_.profilesPath()).entryList({"*.yaml.*"}, QDir::Files);
    }

    Profile subscription(std::string label) const
    {
        Profile profile
            = Profile::normal(std::move(label), server_.url(QStringLiteral("/sub")).toString().toStdString());
        // The fixed id decides the file path and is also the label used when neither the user nor
        // the server gives a name.
        profile.id = 42;
        return profile;
    }

    // Declared first because members are initialised in order: the Qt application has to exist
    // before the server and the HTTP client are made.
    bool appReady_ = (test::ensureQtApp(), true);
    QTemporaryDir root_;
    QString temp_ = root_.filePath(QStringLiteral("tmp"));
    int nextId_ = 0;
    // Each name asked for gets a new number in front, "1qwertyui", then "2qwertyui", so temporary
    // names differ yet stay predictable.
    AppPath paths_ {{root_.filePath(QStringLiteral("home")), temp_, root_.path(), root_.path()},
        [this] { return std::to_string(++nextId_) + "qwertyui"; }};
    LocalHttpServer server_;
    QtHttpClient http_ {[] { return QStringLiteral("Quenzit/v1 clash-verge Platform/windows"); }};
    FakeValidator validator_;
    FakeClock clock_ {1714566615000}; // 2024-05-01T12:30:15Z
    // Built from references to the members above, so it has to stay below them.
    ProfileExtension profiles_ {paths_, http_, validator_, clock_};
};

TEST_F(ProfileDownloadTest, ABlankLabelTakesTheServersFileNameAndTheQuotaIsRead)
{
    server_.setReply({200,
        {{"Content-Disposition", "attachment; filename=\"  My Sub  \""},
            {"Subscription-Userinfo", "upload=10; download=20; total=1000; expire=1735689600;"}},
        "proxies: []\n"});

    // The label of two spaces counts as blank and gives way to the server's file name, which is
    // itself trimmed to "My Sub".
    const Profile updated = testkit::awaitTask(profiles_.update(subscription("  ")));

    EXPECT_EQ(updated.label, "My Sub");
    // The values land in the order upload, download, total, expire; the semicolon at the end of
    // the header adds nothing.
    EXPECT_EQ(updated.subscriptionInfo, (SubscriptionInfo {10, 20, 1000, 1735689600}));
    EXPECT_EQ(updated.lastUpdateDate, QDateTime::fromMSecsSinceEpoch(1714566615000));
    EXPECT_EQ(profileFile(updated), "proxies: []\n");
    EXPECT_EQ(QFile::permissions(paths_.getProfilePath(42)), ownerOnly);
    ASSERT_EQ(server_.requests().size(), 1);
    EXPECT_EQ(server_.requests()[0].headers.value("user-agent"), "Quenzit/v1 clash-verge Platform/windows");
    ASSERT_EQ(validator_.checked.size(), 1u);
    EXPECT_EQ(validator_.checked[0].content, "proxies: []\n");
    // The rights are checked on the file under validation as well as on the final one, so the
    // content is at no point checked readable by other users.
    EXPECT_EQ(validator_.checked[0].permissions, ownerOnly);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
}

TEST_F(ProfileDownloadTest, LabelAndQuotaFallbacks)
{
    // In order: the user's label wins over the server's name, it is trimmed, the id stands in when
    // there is no name at all, and an encoded name is decoded. There %E8%AE%A2%E9%98%85 becomes
    // six UTF-8 bytes, which are two characters.
    const struct {
        const char* label;
        QList<QPair<QByteArray, QByteArray>> headers;
        std::string expectedLabel;
    } cases[] = {
        {"Mine", {{"Content-Disposition", "attachment; filename=server.yaml"}}, "Mine"},
        {" Mine ", {}, "Mine"},
        {"", {}, "42"},
        {"", {{"Content-Disposition", "attachment; filename*=UTF-8''%E8%AE%A2%E9%98%85.yaml"}},
            "\xE8\xAE\xA2\xE9\x98\x85.yaml"},
    };
    for (const auto& c : cases) {
        server_.setReply({200, c.headers, "a: 1\n"});
        const Profile updated = testkit::awaitTask(profiles_.update(subscription(c.label)));
        EXPECT_EQ(updated.label, c.expectedLabel) << c.label;
        EXPECT_EQ(updated.subscriptionInfo, (SubscriptionInfo {0, 0, 0, 0}))
            << "an absent header is a zero quota";
    }
}

TEST_F(ProfileDownloadTest, AKernelRejectionRaisesItsTextAndKeepsTheOldFile)
{
    const Profile profile = subscription("Work");
    writeProfileFile(profile, "old: config\n");
    server_.setReply({200, {}, "not: valid\n"});
    validator_.answer = "yaml: line 1: did not find expected key";

    try {
        (void)testkit::awaitTask(profiles_.update(profile));
        FAIL() << "a rejected download must not be stored";
    } catch (const ConfigRejectedError& error) {
        EXPECT_STREQ(error.what(), "yaml: line 1: did not find expected key");
        // Tells a rejection, which carries the kernel's reason, from a kernel that gave no answer.
        EXPECT_FALSE(error.unanswered());
    }
    EXPECT_EQ(profileFile(profile), "old: config\n");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
}

TEST_F(ProfileDownloadTest, NoAnswerFromTheKernelIsAnErrorAndKeepsTheOldFile)
{
    const Profile profile = subscription("Work");
    writeProfileFile(profile, "old: config\n");
    // No answer must not pass for consent. This goes through saveFile and not a download, so
    // edited text is held to the same rule.
    validator_.answer = std::nullopt;

    try {
        (void)testkit::awaitTask(profiles_.saveFile(profile, "new: config\n"));
        FAIL() << "an unchecked configuration must not be stored";
    } catch (const ConfigRejectedError& error) {
        EXPECT_TRUE(error.unanswered());
    }
    EXPECT_EQ(profileFile(profile), "old: config\n");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
}

TEST_F(ProfileDownloadTest, AFailedDownloadWritesNothing)
{
    server_.setReply({404, {}, "gone"});
    EXPECT_THROW((void)testkit::awaitTask(profiles_.update(subscription("Work"))), HttpError);
    // The error ends the update before validation, so the body of the error page is never taken
    // for a configuration.
    EXPECT_TRUE(validator_.checked.empty());
    EXPECT_FALSE(QFile::exists(paths_.getProfilePath(42)));
}

// A subscription server cannot exhaust the client's memory with a body without end, nor hold a
// download open by sending a byte now and then: each ends at its bound with a text that says so,
// and the profile held keeps its file. Small bounds stand in for the app's 64 MiB and 5 minutes.
TEST_F(ProfileDownloadTest, ADownloadEndsAtItsSizeOrTimeBoundAndTheHeldProfileStays)
{
    // 256 * 1024 is 262144 bytes and the time bound is one and a half seconds, small enough to
    // reach both quickly with a real server.
    HttpLimits limits;
    limits.maxBody = 256 * 1024;
    limits.total = std::chrono::milliseconds(1500);
    struct Case {
        const char* name;
        std::function<void(LocalHttpServer&)> serve;
        HttpError::Kind kind;
        const char* text;
    };
    // The first server sends pieces of 64 KiB: four make exactly 256 KiB and the fifth goes over.
    // The last one sends single bytes, far too few to reach the size bound in 1500 ms, so the time
    // bound has to end it.
    const std::vector<Case> cases {
        {"a body without end", [](LocalHttpServer& s) { s.setEndlessReply(QByteArray(64 * 1024, 'x'), 1); },
            HttpError::Kind::tooLarge, "The download is larger than 256 KiB and was stopped"},
        {"a body announced larger than the bound",
            [&](LocalHttpServer& s) {
                // One byte over the bound is the smallest body that must be refused; the check
                // after the loop covers the largest one allowed.
                s.setReply({200, {}, QByteArray(limits.maxBody + 1, 'x')});
            },
            HttpError::Kind::tooLarge, "The download is larger than 256 KiB and was stopped"},
        {"a byte now and then, never idle long enough to time out",
            [](LocalHttpServer& s) { s.setEndlessReply("x", 100); }, HttpError::Kind::timeout,
            "The download did not finish within 1500 ms and was stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so an endless reply from the round before cannot run on into
        // this one.
        LocalHttpServer server;
        c.serve(server);
        QtHttpClient bounded {[] { return QStringLiteral("Quenzit/v1"); }, nullptr, qtTimerSource(), limits};
        ProfileExtension profiles {paths_, bounded, validator_, clock_};
        Profile profile
            = Profile::normal("Work", server.url(QStringLiteral("/sub")).toString().toStdString());
        profile.id = 42;
        writeProfileFile(profile, "old: config\n");
        try {
            (void)testkit::awaitTask(profiles.update(profile));
            FAIL() << "the download ended without its bound";
        } catch (const HttpError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_STREQ(error.what(), c.text);
        }
        EXPECT_EQ(profileFile(profile), "old: config\n");
        // The validator is shared by all rounds, so an empty list means that no cut-off body has
        // been handed to it so far.
        EXPECT_TRUE(validator_.checked.empty());
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
    }

    // A body of exactly the bound is a download like any other.
    LocalHttpServer server;
    // The bound is inclusive: 262144 bytes pass, 262145 do not.
    server.setReply({200, {}, QByteArray(limits.maxBody, 'y')});
    QtHttpClient bounded {[] { return QStringLiteral("Quenzit/v1"); }, nullptr, qtTimerSource(), limits};
    EXPECT_EQ(testkit::awaitTask(bounded.getBytes(server.url())).body.size(), limits.maxBody);
}

// The app's download client is bounded without being told, and shows the texts start-up hands in.
TEST_F(ProfileDownloadTest, TheAppsDownloadClientIsBoundedAndSaysSoInTheUsersLanguage)
{
    const HttpLimits app = Request::downloadLimits();
    EXPECT_EQ(app.maxBody, qint64(64) * 1024 * 1024);
    ASSERT_TRUE(app.total.has_value());
    EXPECT_EQ(*app.total, std::chrono::minutes(5));
    // Sizes are given in binary units: 64 * 1024 * 1024 bytes read as "64 MiB".
    EXPECT_EQ(QtHttpClient::sizeText(app.maxBody), QStringLiteral("64 MiB"));
    EXPECT_EQ(QtHttpClient::durationText(*app.total), QStringLiteral("5 min"));

    Request::Options options;
    // 4096 bytes are the "4 KiB" in the expected text. The server sends 1 KiB at a time, so the
    // fifth piece goes over.
    options.limits.maxBody = 4096;
    // The size arrives already formatted, so a translation supplies the words around it.
    options.boundTexts.tooLarge = [](const QString& size) { return QStringLiteral("zu gross: ") + size; };
    Request request(qtTimerSource(), Request::HelperService {}, options);
    LocalHttpServer server;
    server.setEndlessReply(QByteArray(1024, 'x'), 1);
    try {
        (void)testkit::awaitTask(request.getFileResponseForUrl(server.url().toString()));
        FAIL() << "the download ended without its bound";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.kind(), HttpError::Kind::tooLarge);
        EXPECT_STREQ(error.what(), "zu gross: 4 KiB");
    }
}

TEST_F(ProfileDownloadTest, SavingReplacesTheWholeFileAndStampsTheTime)
{
    const Profile profile = subscription("Work");
    writeProfileFile(profile, "a much longer old configuration\n");
    // Moves the clock from 1714566615000 to 1714566620000, the stamp expected below.
    clock_.advance(std::chrono::seconds(5));

    // The length is given because the text holds a zero byte, at which a plain C string would end.
    // It is also shorter than the old file, so a remainder of the old text would be noticed.
    const Profile saved = testkit::awaitTask(profiles_.saveFile(profile, QByteArray("b\0c", 3)));

    EXPECT_EQ(profileFile(saved), QByteArray("b\0c", 3));
    EXPECT_EQ(saved.lastUpdateDate, QDateTime::fromMSecsSinceEpoch(1714566620000));
    EXPECT_EQ(saved.label, "Work");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(',').toStdString();
}

TEST_F(ProfileDownloadTest, CheckAndUpdateDownloadsOnlyAMissingSubscription)
{
    server_.setReply({200, {}, "fresh: true\n"});

    const Profile imported = [] {
        Profile profile = Profile::normal("Imported");
        profile.id = 7;
        return profile;
    }();
    // No value means nothing was done. This profile has no address, so its missing file cannot be
    // fetched and is not created either.
    EXPECT_EQ(testkit::awaitTask(profiles_.checkAndUpdateAndCopy(imported)), std::nullopt);
    EXPECT_FALSE(QFile::exists(paths_.getProfilePath(7)));

    const Profile present = subscription("Here");
    writeProfileFile(present, "kept\n");
    EXPECT_EQ(testkit::awaitTask(profiles_.checkAndUpdateAndCopy(present)), std::nullopt);
    // Still no request after both calls: a file that exists is left alone even though its profile
    // has an address.
    EXPECT_EQ(server_.requests().size(), 0);

    // The same profile is now a subscription without its file, the one combination that leads to a
    // download.
    QFile::remove(paths_.getProfilePath(42));
    const auto downloaded = testkit::awaitTask(profiles_.checkAndUpdateAndCopy(present));
    ASSERT_TRUE(downloaded.has_value());
    EXPECT_EQ(profileFile(*downloaded), "fresh: true\n");
}

TEST_F(ProfileDownloadTest, FileCreatesAnEmptyConfigurationWhenMissing)
{
    const Profile profile = subscription("Work");
    const QString path = profiles_.file(profile);
    EXPECT_EQ(path, paths_.getProfilePath(42));
    // The empty string shows that the file now exists, since an absent one would read as
    // "<missing>".
    EXPECT_EQ(profileFile(profile), "");
    writeProfileFile(profile, "kept\n");
    (void)profiles_.file(profile);
    // A second call must not empty a file that already has content.
    EXPECT_EQ(profileFile(profile), "kept\n");
}

TEST_F(ProfileDownloadTest, ScriptBodiesLiveInTheirOwnFiles)
{
    const ScriptFiles scripts(paths_, clock_);
    const Script script = Script::create("Fix", clock_);
    // A script never saved has no body at all, which differs from an empty one.
    EXPECT_EQ(scripts.content(script), std::nullopt);

    // A minute passes between creation and save, so the stamp 60 seconds later proves that saving
    // sets a new time.
    clock_.advance(std::chrono::minutes(1));
    // The last three bytes are one character in UTF-8; it has to come back unchanged from the
    // file.
    const Script saved = scripts.save(script, "function main(config) { return config; } // \xE2\x9C\x93");
    EXPECT_EQ(saved.lastUpdateTime, script.lastUpdateTime.addSecs(60));
    EXPECT_EQ(scripts.path(saved), paths_.getScriptPath(script.id));
    EXPECT_EQ(scripts.content(saved), "function main(config) { return config; } // \xE2\x9C\x93");

    (void)scripts.save(saved, "short");
    // The shorter body replaces the longer one completely, with no tail of the old text behind it.
    EXPECT_EQ(scripts.content(saved), "short");
    QFile::remove(scripts.path(saved));
    // The body is read from the file at each call, so removing the file takes effect at once.
    EXPECT_EQ(scripts.content(saved), std::nullopt);
}

} // namespace
} // namespace quenzit
