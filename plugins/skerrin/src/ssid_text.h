// The text form of an SSID. An SSID is up to 32 arbitrary bytes, while the channel's texts are read
// as UTF-8 on the app's side. Bytes that are valid UTF-8 pass unchanged; any other SSID is read as
// ISO-8859-1 (one character per byte, U+0000 to U+00FF) and sent as the UTF-8 of those characters.
// The form is lossless (the bytes come back by writing each character as one byte) and stable, so
// the same network always yields the same text and the app can compare it with its list.
#ifndef SKERRIN_SSID_TEXT_H
#define SKERRIN_SSID_TEXT_H

#include <string>
#include <string_view>

namespace wifi_ssid {

bool isValidUtf8(std::string_view bytes);
std::string ssidText(std::string_view bytes);

} // namespace wifi_ssid

#endif
