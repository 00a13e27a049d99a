// lumeric-server: reads the settings, starts the service and serves until SIGTERM or SIGINT.
// Exit status 0 after a clean stop, 1 when the settings are bad or start-up fails.
// `--outbox [N]` instead prints the latest N (default 10) e-mails of the outbox and exits: how a
// local user without a mail server follows the links the service sent. `--print-client-types`
// prints the web client's `Database` type (rest/client_types.h) and exits.
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "http/log.h"
#include "http/service.h"
#include "http/settings.h"
#include "rest/client_types.h"
#include "schema/catalogue.h"

namespace {

constexpr int kDefaultOutboxCount = 10;
constexpr size_t kMaxCountDigits = 6;

bool IsCount(const std::string& text) {
  return !text.empty() && text.size() <= kMaxCountDigits &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The count of `--outbox [N]` or `--outbox=N`, taken out of `arguments`; nullopt when the option
// is not there.
std::optional<int> TakeOutboxRequest(std::vector<std::string>& arguments) {
  for (auto argument = arguments.begin(); argument != arguments.end(); ++argument) {
    if (argument->starts_with("--outbox=")) {
      const std::string count = argument->substr(9);
      arguments.erase(argument);
      return IsCount(count) ? std::stoi(count) : kDefaultOutboxCount;
    }
    if (*argument != "--outbox") continue;
    const auto next = argument + 1;
    if (next != arguments.end() && IsCount(*next)) {
      const int count = std::stoi(*next);
      arguments.erase(argument, next + 1);
      return count;
    }
    arguments.erase(argument);
    return kDefaultOutboxCount;
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace lumeric;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && arguments.front() == "--help") {
    std::fputs(http::SettingsUsage().c_str(), stdout);
    std::fputs("  --outbox [N]  print the latest N e-mails of the outbox (default 10) and exit\n",
               stdout);
    std::fputs("  --print-client-types  print the web client's database types and exit\n", stdout);
    return 0;
  }
  if (arguments.size() == 1 && arguments.front() == "--print-client-types") {
    std::fputs(
        rest::ClientTypes(schema::Catalogue::Current(), http::ServiceProcedures()).c_str(),
        stdout);
    return 0;
  }
  if (const std::optional<int> outbox_count = TakeOutboxRequest(arguments)) {
    Result<http::Settings> settings = http::LoadSettings(arguments, http::ProcessEnvironment);
    Result<std::string> text = settings.ok() ? http::OutboxText(*settings, *outbox_count)
                                             : Result<std::string>(settings.error());
    if (!text.ok()) {
      http::LogLine(stderr, "lumeric-server: " + text.error().message());
      return 1;
    }
    std::fputs(text->c_str(), stdout);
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
