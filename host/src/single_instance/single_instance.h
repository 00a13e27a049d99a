// One running program per data folder: the first launch holds a lock in the folder and listens
// on a Unix socket beside it; a later launch hands its arguments to that program over the
// socket and ends. Two programs on one database would each serve the same text, and a save
// from the window showing older text would replace newer text. Owns the lock, the socket and
// the hand-over's wire form (each argument followed by a NUL, the answer "ok"); what the
// running program does with a hand-over is the caller's.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/status.h"

namespace lumeric::host::single_instance {

class PrimaryInstance {
 public:
  using Post = std::function<void(std::function<void()>)>;
  using OnLaunch = std::function<void(std::vector<std::string> arguments)>;

  PrimaryInstance(int lock_fd, int listen_fd, std::filesystem::path socket_path);
  ~PrimaryInstance();  // StopServing(), then releases the lock
  PrimaryInstance(const PrimaryInstance&) = delete;
  PrimaryInstance& operator=(const PrimaryInstance&) = delete;

  // Answers hand-overs from now on (those that came earlier waited in the socket's queue):
  // `on_launch` runs through `post` (the main thread), and the launch that handed over hears
  // "ok" only after it ran, so it never ends while its arguments could still be lost.
  void Serve(Post post, OnLaunch on_launch);
  // Takes no more hand-overs (before whatever `post` reaches goes away); launches that come now
  // wait for the lock, which is held until this object is gone. Idempotent.
  void StopServing();

 private:
  void AcceptLoop();

  int lock_fd_;
  int listen_fd_;
  std::filesystem::path socket_path_;
  Post post_;
  OnLaunch on_launch_;
  std::thread acceptor_;
};

struct Claim {
  std::unique_ptr<PrimaryInstance> primary;  // null: the arguments went to the running program
};

struct ClaimTimes {
  // How long a running program may take to accept the hand-over or to give up its lock.
  std::chrono::milliseconds give_up_after{10000};
  // How long the running program may take to answer (it may still be starting).
  std::chrono::milliseconds answer_within{30000};
};

// Becomes the program for `folder` (created if missing), or hands `arguments` to the program that
// is. Errors: kUnavailable when the folder cannot hold the lock or socket, or when a program holds
// the lock but never takes the hand-over.
Result<Claim> ClaimOrHandOver(const std::filesystem::path& folder,
                              const std::vector<std::string>& arguments, ClaimTimes times = {});

}  // namespace lumeric::host::single_instance
