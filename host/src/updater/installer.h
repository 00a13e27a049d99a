// Installs a verified update. The Linux installer kind is "executable": the release is the new
// program file, which replaces the running one in place (a new file beside it, renamed over it),
// so the running process continues and the next start runs the new version. Owns only the
// replacement; verification happens before, and the restart is the page's call.
#pragma once

#include <filesystem>
#include <string_view>

#include "common/status.h"

namespace lumeric::host::updater {

// The installer kind this module installs.
inline constexpr char kExecutableInstallerKind[] = "executable";

class Installer {
 public:
  virtual ~Installer() = default;
  // Errors: kInternal naming the step that failed; nothing is replaced then.
  virtual Status Install(std::string_view verified_bytes) = 0;
};

// Replaces `executable` with the bytes, keeping it executable.
class ExecutableInstaller final : public Installer {
 public:
  explicit ExecutableInstaller(std::filesystem::path executable);
  Status Install(std::string_view verified_bytes) override;

 private:
  std::filesystem::path executable_;
};

}  // namespace lumeric::host::updater
