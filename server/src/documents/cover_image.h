// Turns a stored raster image (PNG, JPEG, GIF, WebP where a loader exists) into the PNG and pixel
// size the writers embed, through gdk-pixbuf. Owns decoding only; where the bytes come from is
// the caller's.
#pragma once

#include <string_view>

#include "common/status.h"
#include "documents/document.h"

namespace lumeric::documents {

// kInvalidArgument when `bytes` is no image gdk-pixbuf can read; kInternal when re-encoding
// fails.
Result<Image> DecodeImage(std::string_view bytes);

}  // namespace lumeric::documents
