#pragma once

#include <QCoro/QCoroTask>

#include <functional>

namespace quenzit {

// The permission check of start-up and of every return to the foreground. Windows asks for no
// location permission and has no battery optimisation to switch off.
class Permissions {
public:
    struct Hooks {
        // The platform's answer whether battery optimisation is off for the app (false here and on
        // Windows, without asking).
        std::function<QCoro::Task<bool>()> batteryOptimizationDisabled;
        // The runtime holder batteryOptimizationDisableProvider.
        std::function<void(bool)> setBatteryOptimizationDisable;
        // The loading state batteryOptimization.
        std::function<void(bool)> setBatteryOptimizationLoading;
    };

    explicit Permissions(Hooks hooks);

    // Starts both checks without waiting for them.
    void check();
    void checkLocationPermissions() { }
    // One attempt: stores the answer, then always ends the loading state; a failure is passed on
    // after that.
    QCoro::Task<> checkBatteryOptimizationDisable();

    static QCoro::Task<bool> answerFalse();

private:
    Hooks hooks_;
};

} // namespace quenzit
