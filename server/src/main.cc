// lumeric-server: reads the settings, starts the service and serves until SIGTERM or SIGINT.
// Exit status 0 after a clean stop, 1 when the settings are bad or start-up fails.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "http/log.h"
#include "http/service.h"
#include "http/settings.h"

int main(int argc, char** argv) {
  using namespace lumeric;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments.front() == "--help") {
    std::fputs(http::SettingsUsage().c_str(), stdout);
    return 0;
  }

  // Blocked before any thread exists, so every thread inherits the mask and the signals wait
  // for sigwait below instead of killing the process mid-request.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  Result<http::Settings> settings = http::LoadSettings(arguments, http::ProcessEnvironment);
  if (!settings.ok()) {
    http::LogLine(stderr, "lumeric-server: " + settings.error().message() + " (see --help)");
    return 1;
  }
  Result<std::unique_ptr<http::Service>> service = http::Service::Start(*settings);
  if (!service.ok()) {
    http::LogLine(stderr, "lumeric-server: cannot start: " + service.error().message());
    return 1;
  }
  http::LogLine(stdout, "lumeric-server listening on " + (*service)->url());

  int signal = 0;
  sigwait(&stop_signals, &signal);
  (*service)->Stop();
  http::LogLine(stdout, std::string("lumeric-server stopped (") +
                            (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ")");
  return 0;
}
