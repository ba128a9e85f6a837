/*
 * Tests Picker, which asks a file dialog for a path and then reads, scans or writes the file
 * there. The dialogs are scripted: a test sets the answer for an image, a file or a save, and an
 * answer left unset acts as a cancel. Picker's methods return tasks, which awaitTask runs to their
 * result or their exception. Files are real and live in a temporary directory, whereas images are
 * kept in memory and found by path.
 */
#include "common/pickers/picker.h"
#include "common/pickers/qr_code_scanner.h"

#include "await_task.h"
#include "qr_fixture.h"
#include "scripted_file_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace quenzit {
namespace {

using testkit::awaitTask;
using ScriptedDialogs = testkit::ScriptedFileDialogs;

// Images by path, scanned for real.
class FixtureQrReader final : public QrCodeReader {
public:
    std::map<QString, GrayImage> images;

    // A path without an image answers nullopt, which stands for a file that cannot be read as an
    // image. For the rest the real scanner runs, so an image without a code takes the scanner's
    // own way of finding nothing.
    std::optional<std::string> readFirstQrText(const QString& imagePath) override
    {
        const auto found = images.find(imagePath);
        if (found == images.end())
            return std::nullopt;
        return scanFirstQrText(found->second);
    }
};

// picker is declared last because it is built on dialogs and qr; it must be destroyed before them.
// The temporary directory gives each test its own files and removes them at the end.
class PickerTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    static QByteArray contents(const QString& file)
    {
        QFile f(file);
        // The marker keeps a file that cannot be opened apart from one that is empty, which the
        // test of a missing source relies on.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    FixtureQrReader qr;
    // The error message comes from a callable, not a fixed string.
    Picker picker {dialogs, qr, QStringLiteral("/home/user/Downloads"),
        [] { return std::string("Please upload a valid QR code"); }};
};

TEST_F(PickerTest, QrCodeWithAUrlYieldsTheUrl)
{
    dialogs.imageAnswer = path("code.png");
    qr.images[path("code.png")] = testkit::qrImage("https://sub.example.com/api?token=abc");
    EXPECT_EQ(awaitTask(picker.pickerConfigQRCode()), "https://sub.example.com/api?token=abc");
    // The directory given to Picker's constructor is where the dialog opens.
    EXPECT_EQ(dialogs.startDirectories, QStringList {"/home/user/Downloads"});
}

TEST_F(PickerTest, QrCodeWithoutAUrlRaisesTheMessage)
{
    // An image of nullopt means that none is registered for the picked path.
    struct Case {
        const char* name;
        std::optional<GrayImage> image;
    };
    // Every pixel has the same value, so there is no pattern to find.
    GrayImage blank {64, 64, std::vector<std::uint8_t>(64 * 64, 255)};
    const Case cases[] = {
        {"plain text", testkit::qrImage("just some words")},
        {"a scheme that is no web address", testkit::qrImage("ss://YWVzLTI1Ni1nY206cGFzcw@host:8388")},
        {"no code at all", blank},
        {"not an image", std::nullopt},
    };
    for (const Case& c : cases) {
        dialogs.imageAnswer = path("picked.png");
        // All cases pick the same path. Without the clear, the last one would still find the blank
        // image of the case before it and never test an unreadable file.
        qr.images.clear();
        if (c.image)
            qr.images[path("picked.png")] = *c.image;
        try {
            awaitTask(picker.pickerConfigQRCode());
            // Records the failure without ending the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const InvalidQrCodeError& error) {
            EXPECT_STREQ(error.what(), "Please upload a valid QR code") << c.name;
        }
    }
}

TEST_F(PickerTest, CancelledPicksYieldNothing)
{
    EXPECT_EQ(awaitTask(picker.pickerConfigQRCode()), std::nullopt);
    EXPECT_EQ(awaitTask(picker.pickerFile()), std::nullopt);
    EXPECT_EQ(awaitTask(picker.saveFile("a.txt", "data")), std::nullopt);
    // Each call did open its dialog, so the empty results come from the cancel and not from an
    // early return.
    EXPECT_EQ(dialogs.startDirectories.size(), 3);
}

TEST_F(PickerTest, PickedFileCarriesItsBytesOnlyWhenAsked)
{
    QFile file(path("profile.yaml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("proxies: []\n");
    // Closing writes out QFile's buffer, so that the picker finds the bytes on disk.
    file.close();
    dialogs.fileAnswer = path("profile.yaml");

    const auto withData = awaitTask(picker.pickerFile());
    ASSERT_TRUE(withData);
    EXPECT_EQ(withData->name, "profile.yaml");
    EXPECT_EQ(withData->path, path("profile.yaml"));
    EXPECT_EQ(withData->bytes, QByteArray("proxies: []\n"));

    const auto withoutData = awaitTask(picker.pickerFile(false));
    ASSERT_TRUE(withoutData);
    EXPECT_EQ(withoutData->name, "profile.yaml");
    EXPECT_EQ(withoutData->path, path("profile.yaml"));
    // Bytes not asked for are absent, not empty, so a caller can tell them from those of an empty
    // file.
    EXPECT_FALSE(withoutData->bytes.has_value());
}

TEST_F(PickerTest, SaveFileWritesTheBytesWhereTheUserChose)
{
    // The test creates neither out nor out/sub, so the save has to cope with parent directories
    // that do not exist yet.
    dialogs.saveAnswer = path("out/sub/export.txt");
    EXPECT_EQ(awaitTask(picker.saveFile("export.txt", "hello")), path("out/sub/export.txt"));
    EXPECT_EQ(contents(path("out/sub/export.txt")), "hello");
    EXPECT_EQ(dialogs.proposedNames, QStringList {"export.txt"});
}

TEST_F(PickerTest, SaveFileWithPathCopiesAndAlwaysDeletesTheSource)
{
    QFile source(path("tmp/log.txt"));
    // Opening a QFile for writing creates the file but not its directory, so tmp has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(path("tmp")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("lines");
    source.close();

    dialogs.saveAnswer = path("saved.txt");
    EXPECT_EQ(awaitTask(picker.saveFileWithPath("log.txt", path("tmp/log.txt"))), path("saved.txt"));
    EXPECT_EQ(contents(path("saved.txt")), "lines");
    EXPECT_FALSE(QFile::exists(path("tmp/log.txt")));

    // The first save deleted the source, so opening it again creates an empty one for the
    // cancelled case.
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.close();
    // With no answer the save is cancelled; the source must go all the same, so a caller cannot
    // use it again after either outcome.
    dialogs.saveAnswer.reset();
    EXPECT_EQ(awaitTask(picker.saveFileWithPath("log.txt", path("tmp/log.txt"))), std::nullopt);
    EXPECT_FALSE(QFile::exists(path("tmp/log.txt"))) << "deleted although cancelled";
}

TEST_F(PickerTest, SaveFileWithPathSavesAMissingSourceAsAnEmptyFile)
{
    dialogs.saveAnswer = path("empty.txt");
    EXPECT_EQ(awaitTask(picker.saveFileWithPath("x.txt", path("gone/x.txt"))), path("empty.txt"));
    // A save that wrote no file would read as "<missing>" here, so this also proves that the
    // target was created.
    EXPECT_EQ(contents(path("empty.txt")), QByteArray());
    EXPECT_FALSE(QFile::exists(path("gone/x.txt")));
}

} // namespace
} // namespace quenzit
