/*
 * Writes the per-group selections as a nested value beside the default test URL.
 */
#include "models/kernel/setup_params.h"

namespace quenzit {

Json toJson(const SetupParams& params)
{
    Json json = Json::object();
    json["selected-map"] = textMapJson(params.selectedMap);
    json["test-url"] = params.testUrl;
    return json;
}

} // namespace quenzit
