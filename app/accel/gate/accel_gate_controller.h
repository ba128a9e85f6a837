#pragma once

#include "accel/gate/gate_services.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace quenzit {

// The account gate in front of the home shell: runs the start sequence (diagnostic run, bootstrap
// configuration, stored login, version), stops outdated clients, and decides between loading,
// error, forced update, the home shell and the sign-in page. It validates a stored login in the
// background and imports the subscription after every sign-in.
//
// Work still running when the gate goes changes nothing.
class AccelGateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(bool forceUpdate READ forceUpdate NOTIFY stateChanged)
    Q_PROPERTY(bool hasUpdateResult READ hasUpdateResult NOTIFY stateChanged)
    Q_PROPERTY(QString latestVersion READ latestVersion NOTIFY stateChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY stateChanged)
    Q_PROPERTY(QString downloadUrl READ downloadUrl NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY stateChanged)
    Q_PROPERTY(QString screenName READ screenName NOTIFY stateChanged)

public:
    enum class Screen { loading, error, forcedUpdate, child, signIn };

    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kInitialisingText = "正在初始化...";
    static constexpr const char* kSyncingText = "正在同步订阅...";
    static constexpr const char* kNoConfigText = "无法加载应用配置，请检查网络连接";
    static constexpr const char* kInitFailedPrefix = "初始化失败: ";
    static constexpr const char* kExportedText = "诊断日志已导出";
    static constexpr const char* kExportFailedPrefix = "导出诊断日志失败: ";
    static constexpr const char* kCheckLoginPath = "/user/checkLogin";

    explicit AccelGateController(QObject* parent = nullptr);
    explicit AccelGateController(GateServices services, QObject* parent = nullptr);
    ~AccelGateController() override;

    bool loading() const { return loading_; }
    bool signedIn() const { return signedIn_; }
    bool forceUpdate() const { return forceUpdate_; }
    bool hasUpdateResult() const { return updateResult_.has_value(); }
    QString latestVersion() const;
    QString releaseNotes() const;
    QString downloadUrl() const;
    bool hasError() const { return errorText_.has_value(); }
    QString errorText() const { return errorText_.value_or(QString()); }
    QString statusText() const { return statusText_; }
    // First match: loading, error, forced update, the home shell, the sign-in page.
    Screen screen() const;
    // The screen by its name, for the view.
    QString screenName() const;

    // The start sequence; the view calls it once when the gate appears.
    Q_INVOKABLE void start();
    // "重新加载" on the error screen: back to loading, then the start sequence again.
    Q_INVOKABLE void reload();
    // After a sign-in or registration: loading until the subscription import ends.
    Q_INVOKABLE void handleLoginSuccess();
    // The account screens signed out (the caller already cleared the login).
    Q_INVOKABLE void logout();
    // "立即更新": opens the download address; web addresses only.
    Q_INVOKABLE void openDownload();
    // "导出诊断日志".
    Q_INVOKABLE void exportDiagnosticLog();

    QCoro::Task<> initApp();
    QCoro::Task<> backgroundSync();
    QCoro::Task<> loginSuccess();
    QCoro::Task<> exportLog();

signals:
    void stateChanged();
    // A bottom message: kind "success", "error" or "info", shown for `durationMs`.
    void message(const QString& text, const QString& kind, int durationMs);

private:
    // One state update: the view hears of the whole change once.
    template <class Change> void update(Change&& change);
    void line(int level, std::string_view module, std::string_view text);

    GateServices services_;
    bool loading_ = true;
    bool signedIn_ = false;
    bool forceUpdate_ = false;
    std::optional<UpdateCheckResult> updateResult_;
    std::optional<QString> errorText_;
    QString statusText_ = QString::fromUtf8(kLoadingText);
};

} // namespace quenzit
