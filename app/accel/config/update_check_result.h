#pragma once

// The record lives with the app's HTTP clients, whose update check hands it on.
#include "common/http/update_check_result.h"
