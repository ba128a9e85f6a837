/*
 * Carries out the subscription import's shell calls on the running app: downloads go to Request,
 * validation to the kernel controller, file work to ProfileExtension and list changes to the
 * container's providers. The methods that store a profile and apply it put it into the list first,
 * then ask for the debounced apply only when its id is the current one.
 */
#include "accel/subscription/container_subscription_shell.h"

#include "common/files/app_path.h"
#include "common/http/request.h"
#include "core/actions/action_hooks.h"
#include "core/actions/setup_action.h"
#include "core/kernel/core_controller.h"
#include "providers/profiles_holders.h"
#include "providers/settings_holders.h"

namespace quenzit {

ContainerSubscriptionShell::ContainerSubscriptionShell(ProviderContainer& container, Request& request)
    : container_(container)
    , request_(request)
    , files_(std::make_unique<ProfileExtension>(AppPath::instance(), request.downloadClient(), *this))
{ }

QCoro::Task<HttpResponse> ContainerSubscriptionShell::download(QString url)
{
    return request_.getFileResponseForUrl(std::move(url));
}

QCoro::Task<std::string> ContainerSubscriptionShell::validate(std::string configuration)
{
    // The facade turns a missing answer into a message, so silence never passes as valid.
    return kernelController(container_).validateConfigWithData(std::move(configuration));
}

QCoro::Task<std::optional<std::string>> ContainerSubscriptionShell::validateConfig(QString path)
{
    co_return co_await kernelController(container_).validateConfig(std::move(path));
}

QCoro::Task<Profile> ContainerSubscriptionShell::saveFile(Profile profile, QByteArray bytes)
{
    return files_->saveFile(std::move(profile), std::move(bytes));
}

std::vector<Profile> ContainerSubscriptionShell::profiles()
{
    return container_.read(profilesProvider).get();
}

std::optional<std::int64_t> ContainerSubscriptionShell::currentProfileId()
{
    return container_.read(currentProfileIdProvider);
}

void ContainerSubscriptionShell::putProfile(const Profile& profile)
{
    container_.notifier(profilesProvider)->put(profile);
    // The profile is in the list by now, so the id made current here already has its entry. An id
    // chosen earlier stays.
    if (!container_.read(currentProfileIdProvider))
        container_.notifier(currentProfileIdProvider)->setState(profile.id);
}

void ContainerSubscriptionShell::setProfileAndAutoApply(const Profile& profile)
{
    container_.notifier(profilesProvider)->put(profile);
    // An empty current id compares unequal to a number, so with nothing current the profile is
    // stored without an apply.
    if (container_.read(currentProfileIdProvider) == profile.id)
        applyProfileDebounce(false);
}

QCoro::Task<> ContainerSubscriptionShell::updateProfile(Profile profile)
{
    // The profile list's own update from the profile's URL.
    Profile updated = co_await files_->update(std::move(profile));
    container_.notifier(profilesProvider)->put(updated);
    // Read after the update was awaited, so a switch to another profile in the meantime leaves
    // this one stored but not applied.
    if (container_.read(currentProfileIdProvider) == updated.id)
        applyProfileDebounce(true);
}

void ContainerSubscriptionShell::applyProfileDebounce(bool silence)
{
    container_.notifier(setupActionProvider)->applyProfileDebounce(false, silence);
}

} // namespace quenzit
