// Downloads the page starts (an exported manuscript, say): the author picks where the file goes in
// the desktop's save dialog, with the page's file name proposed, and hears about a download that
// failed. Without this WebKit would drop the file silently into the downloads folder.
#pragma once

#include <webkit2/webkit2.h>

namespace lumeric::host::platform {

// Asks for a destination for every download `context` starts from now on.
void AskWhereDownloadsGo(WebKitWebContext* context);

}  // namespace lumeric::host::platform
