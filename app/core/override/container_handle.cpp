#include "core/override/container_handle.h"

#include "core/override/custom_rule_editor.h"
#include "core/override/override_page_controller.h"
#include "core/override/rule_list_controller.h"
#include "core/override/scripts_controller.h"
#include "providers/global_state.h"

namespace quenzit {

QObject* ContainerHandle::ruleList()
{
    auto* controller = new RuleListController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::overridePage()
{
    auto* controller = new OverridePageController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::scripts()
{
    auto* controller = new ScriptsController;
    controller->setContainerHandle(this);
    controller->attach();
    return controller;
}

QObject* ContainerHandle::customRuleEditor()
{
    auto* editor = new CustomRuleEditor;
    editor->setContainerHandle(this);
    return editor;
}

ProviderContainer* containerOf(const QObject* handle)
{
    if (const auto* own = qobject_cast<const ContainerHandle*>(handle)) {
        return &own->container();
    }
    GlobalState& global = GlobalState::instance();
    return global.hasContainer() ? &global.container() : nullptr;
}

} // namespace quenzit
