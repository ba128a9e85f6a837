#pragma once

#include "common/pickers/qr_code_scanner.h"

#include <string>

namespace quenzit::testkit {

// A QR code holding `text`, drawn black on white with a quiet zone, `size` pixels square.
GrayImage qrImage(const std::string& text, int size = 160);

} // namespace quenzit::testkit
