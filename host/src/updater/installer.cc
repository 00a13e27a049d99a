#include "updater/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace lumeric::host::updater {

namespace {

Status Failed(const std::string& step) {
  return {StatusCode::kInternal,
          "cannot install the update: " + step + ": " + std::strerror(errno)};
}

// Writes everything, then flushes it to the disk before the rename makes it the program.
Status WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failed("write");
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  if (::fsync(fd) != 0) return Failed("fsync");
  return Status::Ok();
}

}  // namespace

ExecutableInstaller::ExecutableInstaller(std::filesystem::path executable)
    : executable_(std::move(executable)) {}

Status ExecutableInstaller::Install(std::string_view verified_bytes) {
  if (executable_.empty()) return {StatusCode::kInternal, "the program's own file is unknown"};
  // Beside the program, so that the rename stays on one file system and is atomic.
  std::string staging = executable_.string() + ".update-XXXXXX";
  const int fd = ::mkstemp(staging.data());
  if (fd < 0) return Failed("create " + staging);
  Status written = WriteAll(fd, verified_bytes);
  if (written.ok() && ::fchmod(fd, 0755) != 0) written = Failed("chmod");
  if (::close(fd) != 0 && written.ok()) written = Failed("close");
  if (written.ok() && std::rename(staging.c_str(), executable_.c_str()) != 0) {
    written = Failed("replace " + executable_.string());
  }
  if (!written.ok()) ::unlink(staging.c_str());
  return written;
}

}  // namespace lumeric::host::updater
