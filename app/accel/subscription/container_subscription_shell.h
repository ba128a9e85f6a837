/*
 * Declares a class that serves both as the import's shell and as a config validator over the same
 * container and request.
 */
#pragma once

#include "accel/subscription/subscription_shell.h"
#include "core/profiles/profile_extension.h"
#include "models/profile/config_validator.h"

#include <memory>

namespace quenzit {

class ProviderContainer;
class Request;

// The running app's shell for the subscription import: Request's kernel-routed download client,
// the container's kernel facade and profile list, SetupAction's debounced apply.
class ContainerSubscriptionShell final : public SubscriptionShell, public ConfigValidator {
public:
    // Both references are kept, not copied, so the container and the request must outlive the
    // shell.
    ContainerSubscriptionShell(ProviderContainer& container, Request& request);

    QCoro::Task<HttpResponse> download(QString url) override;
    QCoro::Task<std::string> validate(std::string configuration) override;
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes) override;
    std::vector<Profile> profiles() override;
    std::optional<std::int64_t> currentProfileId() override;
    void putProfile(const Profile& profile) override;
    void setProfileAndAutoApply(const Profile& profile) override;
    QCoro::Task<> updateProfile(Profile profile) override;
    void applyProfileDebounce(bool silence) override;

private:
    // Private here, yet callable through a ConfigValidator reference, because access is checked
    // against the type the call goes through.
    QCoro::Task<std::optional<std::string>> validateConfig(QString path) override;

    ProviderContainer& container_;
    Request& request_;
    // Made in the constructor with this shell as an argument, and destroyed together with it.
    std::unique_ptr<ProfileExtension> files_;
};

} // namespace quenzit
