/*
 * Resolves the server's two secrets: a value given in settings is used as it is; otherwise it is
 * read from a file under data_dir/secrets, or made from 32 random bytes and stored there.
 * LoadOrCreateSecrets checks the given values, initialises libsodium, then resolves the JWT secret
 * and the publishable key in turn and stops at the first error. A new file is written under a
 * unique temporary name with O_EXCL and mode 0600, synced, then hard-linked to its final name, so
 * a concurrent start that loses the link reads the winner's value.
 */
#include "auth/secrets.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/algorithm/string/trim.hpp>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "auth/base64url.h"

namespace lumeric::auth {

namespace {

namespace fs = std::filesystem;

// Only enforced for a given secret; a generated one is the encoding of kRandomBytes random bytes,
// which is longer.
constexpr size_t kMinJwtSecretBytes = 32;
constexpr size_t kRandomBytes = 32;
constexpr std::string_view kPublishableKeyPrefix = "lmr_pk_";

// Base64url text holds no white space, so a stored value survives ReadSecret's trim unchanged; it
// also makes the temporary file names unique.
std::string RandomText() {
  std::string bytes(kRandomBytes, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  return Base64UrlEncode(bytes);
}

// Reads errno, so it must be called before anything else can overwrite it.
Status SystemError(const std::string& what, const fs::path& path) {
  return {StatusCode::kInternal, what + " " + path.string() + ": " + std::strerror(errno)};
}

// Closes the descriptor on every path out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  // A descriptor from a failed open is negative and is not closed.
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

Result<std::string> ReadSecret(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return SystemError("cannot read", path);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // An editor may have added a line break; a secret never ends in white space.
  boost::algorithm::trim_right(text);
  if (text.empty())
    return Status(StatusCode::kInternal, "the secret file " + path.string() + " is empty");
  return text;
}

// Writes the value into a private temporary file and links it into place, so a reader never
// sees a half-written secret and, when two servers start at once, the first link wins and the
// other reads that value.
Result<std::string> ReadOrCreateSecret(const fs::path& path,
                                       const std::function<std::string()>& generate) {
  // EEXIST is accepted, so an existing directory is used with whatever mode it has; only the last
  // level is created, data_dir must already exist.
  if (::mkdir(path.parent_path().c_str(), 0700) != 0 && errno != EEXIST) {
    return SystemError("cannot create", path.parent_path());
  }
  // An existing file wins and nothing is generated.
  if (fs::exists(path)) return ReadSecret(path);
  const std::string value = generate();
  // The random suffix keeps concurrent starts from ever sharing a temporary file.
  const fs::path temporary = path.string() + ".tmp." + RandomText();
  {
    // O_EXCL fails rather than reuse an existing file; the inner scope closes the descriptor
    // before the link.
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (file.get() < 0) return SystemError("cannot create", temporary);
    // A short write counts as a failure; fsync puts the contents on disk before the final name can
    // point at them.
    if (::write(file.get(), value.data(), value.size()) != static_cast<ssize_t>(value.size()) ||
        ::fsync(file.get()) != 0) {
      // The error is built before unlink, which may change errno.
      Status error = SystemError("cannot write", temporary);
      ::unlink(temporary.c_str());
      return error;
    }
  }
  // Unlike rename, link fails with EEXIST instead of replacing an existing file, so only the first
  // link succeeds.
  const bool linked = ::link(temporary.c_str(), path.c_str()) == 0;
  // Saved before unlink runs; SystemError below needs the link's errno.
  const int link_errno = errno;
  ::unlink(temporary.c_str());
  if (linked) return value;
  // Another start linked first: its value is read instead of the one just generated.
  if (link_errno == EEXIST) return ReadSecret(path);
  errno = link_errno;
  return SystemError("cannot create", path);
}

Result<std::string> GivenOrStored(const std::optional<std::string>& given, const fs::path& path,
                                  const std::function<std::string()>& generate) {
  // A given value never touches the disk, so no directory or file is made for it.
  if (given) return *given;
  return ReadOrCreateSecret(path, generate);
}

}  // namespace

Result<Secrets> LoadOrCreateSecrets(const fs::path& data_dir,
                                    const std::optional<std::string>& jwt_secret,
                                    const std::optional<std::string>& publishable_key) {
  // Settings are checked before libsodium or any file, so a bad value fails without side effects.
  if (jwt_secret && jwt_secret->size() < kMinJwtSecretBytes) {
    return Status(StatusCode::kInvalidArgument, "jwt_secret must be at least 32 bytes long");
  }
  if (publishable_key && publishable_key->empty()) {
    return Status(StatusCode::kInvalidArgument, "publishable_key must not be empty");
  }
  // sodium_init must succeed before randombytes_buf; it reports an earlier initialisation as
  // success, so repeated calls are fine.
  if (sodium_init() < 0) return Status(StatusCode::kInternal, "libsodium failed to initialise");

  const fs::path directory = data_dir / "secrets";
  // If the JWT secret fails, the publishable key is not attempted.
  Result<std::string> signing_key = GivenOrStored(jwt_secret, directory / "jwt_secret", RandomText);
  if (!signing_key.ok()) return signing_key.error();
  Result<std::string> anonymous_key =
      GivenOrStored(publishable_key, directory / "publishable_key",
                    [] { return std::string(kPublishableKeyPrefix) + RandomText(); });
  if (!anonymous_key.ok()) return anonymous_key.error();
  return Secrets{std::move(signing_key).value(), std::move(anonymous_key).value()};
}

}  // namespace lumeric::auth
