#pragma once

#include "core/profiles/profile_form_rules.h"
#include "models/profile/profile.h"
#include "models/screens/file_info.h"
#include "state/state.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <string>

namespace quenzit {

// The edit form of one profile: the typed fields, the configuration file's size and age, the text
// last read or accepted from the editor and the content waiting to replace the file. Saving applies
// the edited fields to the profile as it is stored at that moment, so a refresh that landed while
// the form was open is kept, and a profile deleted meanwhile is not stored again.
class EditProfileController {
public:
    EditProfileController(ProviderContainer& container, Profile opened);
    ~EditProfileController();
    EditProfileController(const EditProfileController&) = delete;
    EditProfileController& operator=(const EditProfileController&) = delete;

    const Profile& opened() const { return opened_; }
    bool hasUrl() const { return !opened_.url.empty(); }

    // The fields, as typed.
    std::string label;
    std::string url;
    bool autoUpdate = true;
    std::string intervalText;

    const std::optional<FileInfo>& fileInfo() const { return fileInfo_; }
    const std::optional<QByteArray>& pendingContent() const { return pendingContent_; }
    const std::optional<QString>& cachedText() const { return cachedText_; }

    // Looks at the profile's file (created empty when missing) and takes its length and age.
    void loadFileInfo();

    // The text the editor opens with: the cached text, else the stored file read as strict UTF-8.
    // None when the file is gone. Raises DecodingError for bytes that are not UTF-8.
    std::optional<QString> editorText();

    // The kernel's verdict on an editor text: empty when accepted. No answer from the kernel counts
    // as accepted; a failure of the check itself is shown (dialog titled "tip") and accepted too,
    // since the save has the kernel check the content again.
    QCoro::Task<std::string> validateEditorText(QString text);
    // An accepted editor text becomes the cached text and the pending content.
    void acceptEditorText(const QString& text);
    // Picked bytes become the pending content; the cached text stays.
    void takeUpload(QByteArray bytes);
    // Lets the user pick a file; failures show as a status message. True when bytes came back.
    QCoro::Task<bool> pickUpload();

    // Whether saving first asks about turning auto update off.
    bool asksToDisableAutoUpdate() const;

    struct SaveOutcome {
        // The form may close: stored, or nothing left to store.
        bool closes = false;
        // The kernel's reason for refusing the pending content; the form stays.
        std::string rejection;
    };
    // Validates and stores. `disableAutoUpdate` is the answer to the question above.
    QCoro::Task<SaveOutcome> save(bool disableAutoUpdate = false);

    // The form closes: the current profile is applied again after the frame.
    void closed();

private:
    std::optional<Profile> storedNow() const;
    void stampFileInfo(std::int64_t size);

    ProviderContainer& container_;
    Profile opened_;
    std::optional<FileInfo> fileInfo_;
    std::optional<QString> cachedText_;
    std::optional<QByteArray> pendingContent_;
    bool closed_ = false;
    std::shared_ptr<bool> alive_;
};

} // namespace quenzit
