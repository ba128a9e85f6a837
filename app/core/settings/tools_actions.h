#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quenzit {

class DiagnosticLogService;
class GlobalState;
class Windows;

// The tools page's language choices after "none" (follow the system), in the order offered.
inline constexpr std::array<std::string_view, 4> kToolsLocales {"en", "ja", "ru", "zh_CN"};

// The catalogue key that names a language option: "defaultText" for none, else the locale text.
std::string localeOptionKey(const std::optional<std::string>& option);
// The option the language dialog marks for the stored text: the text read as a locale and
// written back (language, script and country joined by "_"), so "zh_CN" marks "zh_CN" while
// "zh_Hans_CN" marks none of the options; none for nothing stored or an unreadable text.
std::optional<std::string> currentLocaleOption(const std::optional<std::string>& stored);

inline constexpr std::string_view kLoopbackToolName = "EnableLoopback.exe";
// The loopback-exemption tool beside the executable, in double quotes.
QString loopbackToolCommand(const QString& executableDir);
// Starts the tool through the elevation prompt with empty arguments; the shell's answer is only
// logged (by Windows::runas) and handed back.
bool openLoopbackTool(Windows& windows, const QString& executableDir);

// The diagnostic log actions' fixed texts.
inline constexpr std::string_view kDiagnosticExportTitle = "导出诊断日志";
inline constexpr std::string_view kDiagnosticClearTitle = "清理诊断日志";
inline constexpr std::string_view kDiagnosticMessageTitle = "提示";
inline constexpr std::string_view kDiagnosticExported = "诊断日志已导出";
inline constexpr std::string_view kDiagnosticCleared = "诊断日志已清理";

// Seals and saves the diagnostic report inside the guard titled kDiagnosticExportTitle (a
// failure becomes its status message); only a saved file is announced. True when a file was
// saved.
QCoro::Task<bool> exportDiagnosticLog(GlobalState& global, DiagnosticLogService& service);
// Empties the diagnostic log, then announces it. A failed deletion reaches the caller and nothing
// is announced.
QCoro::Task<> clearDiagnosticLog(GlobalState& global, DiagnosticLogService& service);

// What the tools page's actions work on. Without `windows` (every platform but Windows) the
// loopback row does nothing.
struct ToolsServices {
    GlobalState* global = nullptr;
    DiagnosticLogService* diagnostics = nullptr;
    Windows* windows = nullptr;
    QString executableDir;
};

// The tools page's actions for the screen. Each runs on its own and `done(action)` tells when it
// has ended, whichever way ("loopback", "export", "clear"). The services are looked up at each
// action, so an object made early touches nothing until used.
class ToolsActions : public QObject {
    Q_OBJECT

public:
    explicit ToolsActions(ToolsServices services = {}, QObject* parent = nullptr);

    Q_INVOKABLE void openLoopback();
    Q_INVOKABLE void exportDiagnosticLog();
    Q_INVOKABLE void clearDiagnosticLog();

signals:
    void done(const QString& action);

protected:
    virtual ToolsServices services() const { return services_; }

private:
    ToolsServices services_;
};

} // namespace quenzit
