/*
 * Gives the fixed Chinese text for a page label, taken either as a value or by its name, with the
 * name form going through the value form.
 */
#include "common/view/home_navigation.h"

namespace quenzit {

std::string pageLabelText(PageLabel label)
{
    switch (label) {
    case PageLabel::home:
    case PageLabel::dashboard:
        return "仪表盘";
    case PageLabel::plans:
        return "套餐商城";
    case PageLabel::profile:
        return "用户中心";
    case PageLabel::proxies:
        return "代理";
    case PageLabel::profiles:
        return "配置";
    case PageLabel::tools:
        return "工具";
    case PageLabel::logs:
        return "日志";
    case PageLabel::requests:
        return "请求";
    case PageLabel::resources:
        return "资源";
    case PageLabel::connections:
        return "连接";
    }
    // Reached by labels without a case above; the name overload returns the same text for unknown
    // names.
    return "更多";
}

std::string pageLabelText(std::string_view labelName)
{
    if (const auto label = enumFromName<PageLabel>(labelName))
        return pageLabelText(*label);
    return "更多";
}

} // namespace quenzit
