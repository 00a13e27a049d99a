// The built web client, served at `/`: a file of the client's folder by its path, and any other
// path the page's index.html, so the client's own router handles deep links. Knows nothing of
// routes or sockets, and never serves a file from outside its folder.
#pragma once

#include <filesystem>
#include <string_view>

#include "http/http_message.h"

namespace lumeric::http {

class ClientFiles {
 public:
  // `root` is the client's build folder (holding index.html); empty when none is served.
  explicit ClientFiles(std::filesystem::path root);

  // The answer to a GET or HEAD of `path` (percent-decoded, starting with `/`): the file with its
  // content type, index.html for paths that name no file, or 404 for a missing build asset (a
  // stale page then fails its import and reloads instead of running HTML as script).
  HttpResponse Serve(std::string_view path) const;

 private:
  std::filesystem::path root_;
};

}  // namespace lumeric::http
