#pragma once

#include "common/http/http_client.h"
#include "models/profile/profile.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenzit {

// What the subscription import reaches of the shell: the kernel-routed download, the kernel's
// validation, the profile files and the profile list. The running app's goes through the state
// container (ContainerSubscriptionShell); tests put their own around the fake account service.
class SubscriptionShell {
public:
    virtual ~SubscriptionShell() = default;

    // GET with the effective user agent through the kernel; raises HttpError on failure.
    virtual QCoro::Task<HttpResponse> download(QString url) = 0;
    // Empty: the kernel accepts the configuration. No answer must come back as a message.
    virtual QCoro::Task<std::string> validate(std::string configuration) = 0;
    // Validates and writes the profile's file, stamping the profile; raises on failure.
    virtual QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes) = 0;

    virtual std::vector<Profile> profiles() = 0;
    virtual std::optional<std::int64_t> currentProfileId() = 0;
    // Stores the profile; it becomes current when none is.
    virtual void putProfile(const Profile& profile) = 0;
    // Stores the profile and re-applies it later when it is the current one.
    virtual void setProfileAndAutoApply(const Profile& profile) = 0;
    // The shell's own update of a profile from its own URL.
    virtual QCoro::Task<> updateProfile(Profile profile) = 0;
    virtual void applyProfileDebounce(bool silence) = 0;
};

} // namespace quenzit
