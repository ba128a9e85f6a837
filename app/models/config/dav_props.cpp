/*
 * Splits the WebDAV settings between the settings text and the credential store: toJson and
 * saveDavPassword each write one part, and fromJson joins them again.
 */
#include "models/config/dav_props.h"

namespace quenzit {

DAVProps DAVProps::fromJson(const Json& json, const CredentialStore& credentials, const std::string& path)
{
    const JsonReader reader(json, path);
    DAVProps props;
    props.uri = reader.requiredText("uri");
    props.user = reader.requiredText("user");
    // A password in the text takes precedence over the stored one, and the store is then not read.
    if (std::optional<std::string> legacy = reader.optionalText("password")) {
        props.password = std::move(*legacy);
    } else {
        props.password = credentials.read(kDavPasswordCredential).value_or(std::string {});
    }
    props.fileName = reader.text("fileName", DAVProps {}.fileName);
    return props;
}

Json toJson(const DAVProps& props)
{
    Json json = Json::object();
    json["uri"] = props.uri;
    json["user"] = props.user;
    json["fileName"] = props.fileName;
    return json;
}

bool saveDavPassword(const std::optional<DAVProps>& props, CredentialStore& credentials)
{
    // Removing the entry loses nothing, since fromJson reads a missing credential as an empty
    // password.
    if (!props || props->password.empty())
        return credentials.remove(kDavPasswordCredential);
    return credentials.write(kDavPasswordCredential, props->password);
}

std::string toString(const DAVProps& props)
{
    // The mask has a fixed length, so it does not reflect the password's own; an empty password
    // prints as nothing.
    return "DAVProps(uri: " + props.uri + ", user: " + props.user
        + ", password: " + (props.password.empty() ? "" : "******") + ", fileName: " + props.fileName + ")";
}

} // namespace quenzit
