// Downloads the page starts (the exported manuscript): the author picks where the file goes in
// the desktop's save dialog, which starts in the documents folder, then in the folder used last,
// with the page's file name proposed; how each ends (written, cancelled, failed) is reported.
// Without this WebKit would drop the file silently into the downloads folder.
#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/engine.h"

namespace lumeric::host::platform {

// For every download `context` starts from now on: with `ask_where`, asks for its destination in
// a dialog titled `dialog_title` (else WebKit's default folder takes it); `on_finished` hears
// how each ended.
void HandleDownloads(WebKitWebContext* context, bool ask_where, const std::string& dialog_title,
                     std::function<void(const DownloadOutcome&)> on_finished);

}  // namespace lumeric::host::platform
