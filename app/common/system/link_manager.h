#pragma once

#include "common/log/common_print.h"
#include "common/system/deep_links.h"

#include <QString>

#include <functional>
#include <optional>

namespace quenzit {

// Turns incoming links into profile requests: a link whose host is "install-config" and whose
// query has the parameter "url" calls back with that parameter's decoded value.
class LinkManager {
public:
    using InstallCallback = std::function<void(const QString& url)>;

    explicit LinkManager(DeepLinkService& service, CommonPrint& print = commonPrint());

    // The app's one instance, over the app's deep-link service.
    static LinkManager& instance();

    // Replaces the current listening, if any.
    void initAppLinksListen(InstallCallback callback);
    void destroy();
    bool isListening() const { return listening_; }

    // The decoded "url" of an install link; none for any other link. An empty "url" gives the
    // empty text. A "+" stays a "+": a subscription address never holds a blank.
    static std::optional<QString> installUrl(const QString& link);

private:
    DeepLinkService& service_;
    CommonPrint& print_;
    bool listening_ = false;
};

} // namespace quenzit
