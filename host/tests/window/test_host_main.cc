// The host as the window tests and the start-up benchmark run it: the product's configuration,
// with the updater pointed at a local release server when the environment says so. Built for
// tests only; the product executable reads no such variables.
#include <cstdlib>

#include "app/app_config.h"
#include "app/startup.h"

namespace {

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

int main(int argc, char** argv) { return lumeric::host::RunHost(argc, argv, TestConfig); }
