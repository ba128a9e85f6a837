/*
 * Writes the geo-data type and name as a two-key JSON object.
 */
#include "models/kernel/update_geo_data_params.h"

namespace quenzit {

Json toJson(const UpdateGeoDataParams& params)
{
    Json json = Json::object();
    json["geo-type"] = params.geoType;
    json["geo-name"] = params.geoName;
    return json;
}

} // namespace quenzit
