/*
 * Connects the QML root to the shell's managers for the window, title bar, application state and
 * theme. The parts that depend on shared state reach it through the container in GlobalState, and
 * go without it or fall back to defaults when there is none. Managers are built late, once QML has
 * completed the element or supplied a window, because properties are assigned after construction.
 * User actions leave through the shellActions() hooks. Theme settings flow from the container's
 * providers into ThemeSource, and build() then derives the global measures and theme from both.
 */
#include "shell_managers.h"

#include "common/system/auto_launch.h"
#include "common/time/debouncer.h"
#include "common/view/render.h"
#include "core/actions/action_hooks.h"
#include "core/actions/theme_action.h"
#include "core/kernel/core_controller.h"
#include "core/shell/shell_actions.h"
#include "core/shell/window_ext_manager.h"
#include "manager/app_state_manager.h"
#include "manager/window_header_state.h"
#include "manager/window_manager.h"
#include "models/config/text_scale.h"
#include "models/config/theme_props.h"
#include "providers/derived_holders.h"
#include "providers/global_state.h"
#include "providers/network_holders.h"
#include "providers/run_state_holders.h"
#include "providers/settings_holders.h"
#include "providers/startup_platform.h"
#include "theme_source.h"
#include "views/quick_window_host.h"

#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace quenzit {
namespace {

// Returns null rather than touching a container that was never set, so every caller has to check
// the result.
ProviderContainer* shellManagersContainer()
{
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

// Hooks may be empty, and calling an empty std::function would throw.
void callShellAction(const std::function<void()>& action)
{
    if (action)
        action();
}

// The type scale's sizes of the styles list rows measure.
double shellManagersStyleSize(TextStyleRole role)
{
    switch (role) {
    case TextStyleRole::bodyLarge:
    case TextStyleRole::titleMedium:
        return 16;
    case TextStyleRole::bodyMedium:
    case TextStyleRole::titleSmall:
        return 14;
    case TextStyleRole::bodySmall:
        return 12;
    case TextStyleRole::labelSmall:
        return 11;
    }
    // Reached only by a role the switch does not list, which is then measured at the bodyMedium
    // size.
    return 14;
}

double shellManagersMeasureHeight(TextStyleRole role, double textScaleFactor)
{
    QFont font = QGuiApplication::font();
    // Pixel sizes are whole numbers, so the scaled size is rounded before measuring: bodyMedium at
    // a factor of 1.2 gives 16.8 and is measured at 17.
    font.setPixelSize(int(std::lround(shellManagersStyleSize(role) * textScaleFactor)));
    return QFontMetricsF(font).height();
}

SchemeColors shellManagersSchemeColors()
{
    ThemeSource* source = ThemeSource::instance();
    const QVariantMap roles = source->roles();
    const auto argb = [&roles](const char* name) -> std::optional<Argb> {
        // A role the theme source does not provide yields no value. Primary and secondary then
        // keep the defaults of SchemeColors, while the two container colours stay unset.
        const auto it = roles.find(QString::fromLatin1(name));
        if (it == roles.end())
            return std::nullopt;
        return Argb(it->value<QColor>().rgba());
    };
    SchemeColors scheme;
    scheme.primary = argb("primary").value_or(scheme.primary);
    scheme.primaryContainer = argb("primaryContainer");
    scheme.secondary = argb("secondary").value_or(scheme.secondary);
    scheme.secondaryContainer = argb("secondaryContainer");
    scheme.dark = source->dark();
    return scheme;
}

#ifdef _WIN32
// The theme-change broadcast: WM_SETTINGCHANGE naming "ImmersiveColorSet".
class ShellBrightnessFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ShellBrightnessFilter(std::function<void()> changed)
        : changed_(std::move(changed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~ShellBrightnessFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        // lParam may be null for this message, so it is tested before being read as a string.
        if (msg->message == WM_SETTINGCHANGE && msg->lParam
            && std::wstring_view(reinterpret_cast<const wchar_t*>(msg->lParam)) == L"ImmersiveColorSet")
            changed_();
        // Returning false leaves the message to Qt and the other filters; this one only listens.
        return false;
    }

private:
    std::function<void()> changed_;
};
#endif

} // namespace

// ---- WindowManagerElement

WindowManagerElement::WindowManagerElement(QObject* parent)
    : QObject(parent)
{ }

WindowManagerElement::~WindowManagerElement()
{
    // A window torn down first took its host along; there is nothing left to unregister from.
    if (!host_)
        (void)manager_.release();
}

void WindowManagerElement::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    // The same rule as in the destructor: with the old host gone, the manager is let go without
    // running its destructor. Both branches leave manager_ empty, which mount() requires before it
    // builds one for the new window.
    if (host_)
        manager_.reset();
    else
        (void)manager_.release();
    window_ = window;
    emit windowChanged();
    mount();
}

void WindowManagerElement::componentComplete()
{
    complete_ = true;
    mount();
}

// Called both when the window changes and when the element completes, since either can happen
// last. A window assigned during creation stops at complete_ being false, and the call from
// componentComplete() then builds the manager. An existing manager is never replaced here.
void WindowManagerElement::mount()
{
    ProviderContainer* container = shellManagersContainer();
    if (!complete_ || !window_ || !container || manager_)
        return;
    // The callbacks below refer to the shared actions object, not a copy, so a hook filled in or
    // changed after mounting is the one that runs.
    ShellActions& actions = shellActions();
    host_ = QuickWindowHost::of(window_);
    manager_ = std::make_unique<WindowManager>(
        WindowManager::Collaborators {*container, *host_, WindowExtManager::instance(), debouncer(), render(),
            [](bool wanted) { AutoLaunch::instance().updateStatus(wanted); },
            [&actions] { callShellAction(actions.handleBackOrExit); },
            [&actions] { callShellAction(actions.handleExit); },
            [&actions] { callShellAction(actions.savePreferencesDebounce); }, ShellLog {}});
}

// ---- WindowHeaderController

WindowHeaderController::WindowHeaderController(QObject* parent)
    : QObject(parent)
{ }

WindowHeaderController::~WindowHeaderController() = default;

void WindowHeaderController::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    window_ = window;
    // The old state is dropped before a new one is made. With a null window none follows, so both
    // flags read false and the window actions do nothing.
    state_.reset();
    if (window_) {
        state_ = std::make_unique<WindowHeaderState>(*QuickWindowHost::of(window_),
            [](bool round) { WindowExtManager::instance().setWindowCornerPreference(round); });
        // Done before the signals below, so whoever reads the flags in response meets a state that
        // is already initialised.
        state_->initNotifier();
    }
    emit windowChanged();
    emit flagsChanged();
}

bool WindowHeaderController::maximized() const
{
    return state_ && state_->isMaximized();
}

bool WindowHeaderController::pinned() const
{
    return state_ && state_->isPinned();
}

bool WindowHeaderController::usable() const
{
    // The state works the window's host, which goes with the window.
    return state_ && window_;
}

void WindowHeaderController::updatePin()
{
    if (!usable())
        return;
    state_->updatePin();
    // Sent after the update, so bindings that read the flags again ask the state once it has
    // handled the request.
    emit flagsChanged();
}

void WindowHeaderController::updateMaximized()
{
    if (!usable())
        return;
    state_->updateMaximized();
    emit flagsChanged();
}

void WindowHeaderController::minimize()
{
    if (usable())
        state_->minimize();
}

void WindowHeaderController::startMove()
{
    if (usable())
        state_->startDragging();
}

void WindowHeaderController::close()
{
    // Goes through the application's back-or-exit hook instead of closing the window directly, so
    // it does not depend on usable().
    callShellAction(shellActions().handleBackOrExit);
}

// ---- AppStateManagerElement

AppStateManagerElement::AppStateManagerElement(QObject* parent)
    : QObject(parent)
{ }

AppStateManagerElement::~AppStateManagerElement() = default;

bool AppStateManagerElement::resumed() const
{
    // Counts as resumed while there is no manager, matching an app that starts in the foreground.
    return !manager_ || manager_->isResumed();
}

void AppStateManagerElement::componentComplete()
{
    ProviderContainer* container = shellManagersContainer();
    if (!container || manager_)
        return;
    // Held in a member because the manager's brightness callback keeps only a bare pointer to it;
    // the platform must live as long as that callback can be called.
    platform_ = makeStartupPlatform();
    ShellActions& actions = shellActions();
    manager_ = std::make_unique<AppStateManager>(AppStateManager::Collaborators {*container, render(),
        [&actions] { callShellAction(actions.checkPermissions); },
        [&actions] { callShellAction(actions.savePreferencesDebounce); },
        [platform = platform_.get()] { return platform->brightness(); },
        [container](Stream<bool> suspendChanges) {
            return statePauseReaction(*container, debouncer(), std::move(suspendChanges));
        },
        ShellLog {}});
    // Only a QGuiApplication reports state changes; under a plain QCoreApplication the cast gives
    // null and nothing is connected.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationStateChanged(int(state)); });
    }
#ifdef _WIN32
    // The filter calls back into this object, so it must not outlive it.
    brightnessFilter_ = std::make_unique<ShellBrightnessFilter>([this] { platformBrightnessChanged(); });
#endif
}

void AppStateManagerElement::pointerHover()
{
    if (manager_)
        manager_->pointerHover();
}

void AppStateManagerElement::platformBrightnessChanged()
{
    if (manager_)
        manager_->didChangePlatformBrightness();
}

// Translates Qt's application state into the manager's life cycle states. Whether the app is
// resumed is left to the manager: its answer is compared before and after, so a move between two
// states it rates alike, such as a repeated activation, sends no signal.
void AppStateManagerElement::applicationStateChanged(int state)
{
    if (!manager_)
        return;
    const bool before = manager_->isResumed();
    switch (Qt::ApplicationState(state)) {
    case Qt::ApplicationActive:
        manager_->didChangeAppLifecycleState(AppLifecycleState::resumed);
        break;
    case Qt::ApplicationInactive:
        manager_->didChangeAppLifecycleState(AppLifecycleState::inactive);
        break;
    case Qt::ApplicationHidden:
        manager_->didChangeAppLifecycleState(AppLifecycleState::hidden);
        break;
    case Qt::ApplicationSuspended:
        manager_->didChangeAppLifecycleState(AppLifecycleState::paused);
        break;
    }
    if (before != manager_->isResumed())
        emit resumedChanged();
}

// ---- ThemeManagerState

ThemeManagerState::ThemeManagerState(QObject* parent)
    : QObject(parent)
{ }

// The listeners are closed first because several of them call build() on this object; none may run
// while the role source is being reset or afterwards.
ThemeManagerState::~ThemeManagerState()
{
    subscription_.close();
    brightness_.close();
    lightScheme_.close();
    darkScheme_.close();
    pureBlack_.close();
    // The theme outlives this root (the gallery and the tests make several): back to the baseline.
    ThemeSource::instance()->setRoleSource({});
}

void ThemeManagerState::componentComplete()
{
    // Without a container there is nothing to follow: the theme is built once from the default
    // text scale, and neither listeners nor a role source are installed.
    ProviderContainer* container = shellManagersContainer();
    if (!container) {
        build();
        return;
    }
    // The root renews the theme with every change of the theme settings; so does this.
    subscription_ = container->listen(
        select(themeSettingProvider, [](const ThemeProps& theme) { return theme.textScale; }),
        [this](const TextScale*, const TextScale&) { build(); }, true);
    // Every widget of the client screens and the title bar take their colours from the theme,
    // so the chosen brightness (or the platform's) reaches all of them live.
    brightness_ = container->listen(
        currentBrightnessProvider,
        [](const Brightness*, const Brightness& brightness) {
            ThemeSource::instance()->setDark(brightness == Brightness::dark);
        },
        true);
    // The colours are the scheme generated from the chosen primary colour (else the platform's)
    // and scheme variant, for light and dark alike, so a choice on the theme page reaches every
    // widget and the title bar at once. Both schemes are kept alive while the root lives.
    const auto renew = [this] {
        // The refresh has to come first, since build() reads its scheme colours from ThemeSource
        // and would otherwise pick up the old ones.
        ThemeSource::instance()->refresh();
        build();
    };
    // The listeners copy renew, as the local one ends with this function while they live on.
    lightScheme_ = container->listen(genColorSchemeProvider(Brightness::light),
        [renew](const ColorScheme*, const ColorScheme&) { renew(); });
    darkScheme_ = container->listen(genColorSchemeProvider(Brightness::dark),
        [renew](const ColorScheme*, const ColorScheme&) { renew(); });
    pureBlack_ = container->listen(
        select(themeSettingProvider, [](const ThemeProps& theme) { return theme.pureBlack; }),
        [renew](const bool*, const bool&) { renew(); });
    ThemeSource::instance()->setRoleSource([](bool dark) {
        // The container is looked up at each call instead of being captured, so the source falls
        // back to the baseline colours when there is none.
        ProviderContainer* state = shellManagersContainer();
        if (!state)
            return baselineColorRoles(dark);
        const ColorScheme scheme
            = state->read(genColorSchemeProvider(dark ? Brightness::dark : Brightness::light));
        // Pure black applies to the dark scheme only: for light the condition is false whatever
        // the setting says.
        return colorRolesOf(toPureBlack(scheme, dark && state->read(themeSettingProvider).pureBlack));
    });
    // Builds again now that the role source is in place, as any earlier build ran without it.
    build();
}

// Recomputes everything derived from the text scale and the colours, and may be called any number
// of times. The global measures and theme are replaced on each call, while the property signal is
// sent only if the factor moved: a new primary colour at an unchanged scale renews the theme
// silently, whereas going from 1.0 to 1.2 also signals.
void ThemeManagerState::build()
{
    ProviderContainer* container = shellManagersContainer();
    const TextScale textScale = container ? container->read(themeSettingProvider).textScale : TextScale {};
    const double factor = effectiveTextScaleFactor(textScale);
    GlobalState& global = GlobalState::instance();
    global.measure = Measure::of(shellManagersMeasureHeight, factor);
    global.theme = CommonTheme::of(shellManagersSchemeColors(), factor);
    ThemeSource::instance()->setTextScaleFactor(factor);
    // The signal comes after the globals are set, so its receivers already find the new measures.
    // The fuzzy comparison keeps rounding noise from counting as a change.
    if (!qFuzzyCompare(textScaleFactor_, factor)) {
        textScaleFactor_ = factor;
        emit textScaleFactorChanged();
    }
}

void ThemeManagerState::updateViewSize(qreal width, qreal height)
{
    // A size reported while there is no container is dropped, not kept for later.
    if (ProviderContainer* container = shellManagersContainer())
        container->notifier(themeActionProvider)->updateViewSize(ViewSize {width, height});
}

qreal ThemeManagerState::contentTopInset(qreal top, qreal viewHeight) const
{
    // Only the top inset takes part in the calculation; the other three edges go in as zero and
    // just the resulting top is returned.
    return contentViewPadding(EdgeInsets {0, top, 0, 0}, viewHeight).top;
}

} // namespace quenzit
