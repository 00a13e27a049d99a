// The host as the window tests and the start-up benchmark run it: the product's configuration,
// with the updater pointed at a local release server when the environment says so, and, with
// LUMERIC_TEST_READY_PROBE set, a line "ready" on standard output once the page has painted the
// client's first screen. Built for tests only; the product executable reads no such variables.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app_config.h"
#include "app/startup.h"

namespace {

constexpr char kReadyEvent[] = "lumeric-test://ready";

// Reports the frame after the client's root first gets content.
constexpr char kReadyProbe[] = R"JS((() => {
  const report = () => requestAnimationFrame(() => requestAnimationFrame(() =>
    window.lumeric.invoke('plugin:event|emit', { event: 'lumeric-test://ready', payload: null })));
  const observer = new MutationObserver(() => {
    if ((document.getElementById('root')?.childElementCount ?? 0) === 0) return;
    observer.disconnect();
    report();
  });
  observer.observe(document, { childList: true, subtree: true });
})();)JS";

void Override(const char* variable, std::string& setting) {
  if (const char* value = std::getenv(variable); value != nullptr) setting = value;
}

lumeric::host::AppConfig TestConfig() {
  lumeric::host::AppConfig config = lumeric::host::ProductConfig();
  if (const char* endpoint = std::getenv("LUMERIC_TEST_UPDATER_ENDPOINT"); endpoint != nullptr) {
    config.updater.endpoints = {endpoint};
  }
  Override("LUMERIC_TEST_UPDATER_PUBLIC_KEY", config.updater.public_key);
  Override("LUMERIC_TEST_UPDATER_CA_FILE", config.updater.ca_file);
  Override("LUMERIC_TEST_INSTALLER_KIND", config.updater.installer_kind);
  return config;
}

}  // namespace

int main(int argc, char** argv) {
  lumeric::host::StartupExtras extras;
  if (std::getenv("LUMERIC_TEST_READY_PROBE") != nullptr) {
    extras.start_script = kReadyProbe;
    extras.on_app_ready = [](lumeric::host::HostApp& host) {
      host.events().ListenInHost(kReadyEvent, [](const boost::json::value&) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
      });
    };
  }
  return lumeric::host::RunHost(argc, argv, TestConfig, extras);
}
