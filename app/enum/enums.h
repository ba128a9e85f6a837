#pragma once

// Every enumeration of the data model, for callers that want them all.

#include "enum/action_method.h"
#include "enum/dashboard_widget.h"
#include "enum/enum_table.h"
#include "enum/group_type.h"
#include "enum/kernel_enums.h"
#include "enum/keyboard_modifier.h"
#include "enum/rule_action.h"
#include "enum/runtime_enums.h"
#include "enum/settings_enums.h"
#include "enum/support_platform.h"
#include "enum/theme_enums.h"
