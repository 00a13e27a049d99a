#include "single_instance/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace lumeric::host::single_instance {

namespace {

constexpr char kLockName[] = "instance.lock";
constexpr char kSocketName[] = "instance.sock";
constexpr char kAnswer[] = "ok";
// Launch arguments are a few links at most; anything longer is not a launch.
constexpr size_t kMaxHandOverBytes = 64 * 1024;

// Closes the descriptor when it goes out of scope unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

Status SystemError(const std::string& what) {
  return {StatusCode::kUnavailable, what + ": " + std::strerror(errno)};
}

Result<sockaddr_un> SocketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path) {
    return Status(StatusCode::kUnavailable, "the path is too long for a socket: " + path.string());
  }
  std::memcpy(address.sun_path, path.c_str(), path.native().size() + 1);
  return address;
}

void SetTimeout(int fd, int option, std::chrono::milliseconds limit) {
  timeval time{};
  time.tv_sec = limit.count() / 1000;
  time.tv_usec = (limit.count() % 1000) * 1000;
  setsockopt(fd, SOL_SOCKET, option, &time, sizeof time);
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Everything until the peer closes its side; false on an error, a time-out or too many bytes.
bool ReadAll(int fd, std::string& bytes) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > kMaxHandOverBytes) return false;
  }
}

// Only a program of the same user may hand over (the folder is the user's own, but a socket's
// peer is checked where it is read, not assumed).
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

std::vector<std::string> SplitArguments(const std::string& bytes) {
  std::vector<std::string> arguments;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\0', start);
    if (end == std::string::npos) break;  // an unterminated tail is not an argument
    arguments.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return arguments;
}

// True once the running program has taken the arguments.
bool HandOver(const sockaddr_un& address, const std::vector<std::string>& arguments,
              std::chrono::milliseconds answer_within) {
  Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return false;
  if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return false;
  }
  std::string message;
  for (const std::string& argument : arguments) message += argument + '\0';
  if (!WriteAll(fd.get(), message) || shutdown(fd.get(), SHUT_WR) != 0) return false;
  SetTimeout(fd.get(), SO_RCVTIMEO, answer_within);
  std::string answer;
  return ReadAll(fd.get(), answer) && answer == kAnswer;
}

// The listening socket at `path`, replacing the file a program that ended left behind (the lock
// says none is running).
Result<int> Listen(const std::filesystem::path& path) {
  Result<sockaddr_un> address = SocketAddress(path);
  if (!address.ok()) return address.error();
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  Descriptor fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return SystemError("cannot make a socket");
  const mode_t previous = umask(077);
  const int bound = bind(fd.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  umask(previous);
  if (bound != 0) return SystemError("cannot listen at " + path.string());
  if (listen(fd.get(), 16) != 0) return SystemError("cannot listen at " + path.string());
  return fd.release();
}

}  // namespace

PrimaryInstance::PrimaryInstance(int lock_fd, int listen_fd, std::filesystem::path socket_path)
    : lock_fd_(lock_fd), listen_fd_(listen_fd), socket_path_(std::move(socket_path)) {}

PrimaryInstance::~PrimaryInstance() {
  StopServing();
  close(listen_fd_);
  std::error_code ignored;
  std::filesystem::remove(socket_path_, ignored);
  close(lock_fd_);
}

void PrimaryInstance::Serve(Post post, OnLaunch on_launch) {
  post_ = std::move(post);
  on_launch_ = std::move(on_launch);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

void PrimaryInstance::StopServing() {
  // Wakes the blocked accept(); connecting launches are refused and try the lock again.
  shutdown(listen_fd_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
}

void PrimaryInstance::AcceptLoop() {
  for (;;) {
    const int accepted = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // shut down
    }
    auto connection = std::make_shared<Descriptor>(accepted);
    SetTimeout(accepted, SO_RCVTIMEO, std::chrono::milliseconds(5000));
    std::string bytes;
    if (!PeerIsThisUser(accepted) || !ReadAll(accepted, bytes)) continue;
    // If the loop has ended the task never runs; the connection closes unanswered and the
    // launch tries again.
    post_([this, connection, arguments = SplitArguments(bytes)]() mutable {
      on_launch_(std::move(arguments));
      WriteAll(connection->get(), kAnswer);
    });
  }
}

Result<Claim> ClaimOrHandOver(const std::filesystem::path& folder,
                              const std::vector<std::string>& arguments, ClaimTimes times) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    return Status(StatusCode::kUnavailable,
                  "cannot make the folder " + folder.string() + ": " + error.message());
  }
  const std::filesystem::path lock_path = folder / kLockName;
  const std::filesystem::path socket_path = folder / kSocketName;
  Result<sockaddr_un> address = SocketAddress(socket_path);
  if (!address.ok()) return address.error();

  const auto give_up = std::chrono::steady_clock::now() + times.give_up_after;
  for (;;) {
    Descriptor lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.get() < 0) return SystemError("cannot open " + lock_path.string());
    if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
      Result<int> listening = Listen(socket_path);
      if (!listening.ok()) return listening.error();
      return Claim{std::make_unique<PrimaryInstance>(lock.release(), *listening, socket_path)};
    }
    if (errno != EWOULDBLOCK) return SystemError("cannot lock " + lock_path.string());
    if (HandOver(*address, arguments, times.answer_within)) return Claim{};
    // The running program is starting (no socket yet) or ending (lock not yet released).
    if (std::chrono::steady_clock::now() > give_up) {
      return Status(StatusCode::kUnavailable,
                    "Lumeric is already running for this data folder but does not answer");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace lumeric::host::single_instance
