// The whole backend service assembled from its settings: data directory, secrets, database and
// migrations, REST engine, mailer and accounts, storage and server functions, router and HTTP
// server, started in that order and stopped in reverse.
// The executable and the public Backend (include/lumeric/backend.h) both start it here. Not the
// reading of settings (settings.h) and not signals (the executable's own).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/accounts_service.h"
#include "accounts/auth_api.h"
#include "common/clock.h"
#include "common/status.h"
#include "db/database.h"
#include "functions/captcha.h"
#include "functions/function_registry.h"
#include "functions/outbound_http.h"
#include "http/http_server.h"
#include "http/router.h"
#include "http/settings.h"
#include "mail/mailer.h"
#include "rest/procedures.h"
#include "rest/rest_engine.h"
#include "storage/object_store.h"
#include "storage/storage_endpoint.h"
#include "storage/storage_service.h"

namespace lumeric::http {

// The latest `count` messages of the outbox of the database `settings` name, as text for a
// terminal (`lumeric-server --outbox`). Errors as Start's database and migration steps.
Result<std::string> OutboxText(const Settings& settings, int count);

// The remote procedures the service registers with its REST engine.
std::vector<rest::Procedure> ServiceProcedures();

class Service {
 public:
  // Serving when it returns. Errors as Backend::Start, the message naming the failing step.
  static Result<std::unique_ptr<Service>> Start(const Settings& settings);

  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;
  ~Service();  // Stop()

  uint16_t port() const { return server_->port(); }
  const std::string& url() const { return url_; }  // where it listens: http://host:port
  const std::string& publishable_key() const { return publishable_key_; }

  void Stop();  // idempotent

  // Points stored picture addresses of other loopback ports at this service's address (the
  // desktop's own backend, when it runs on the port it keeps). Returns how many changed.
  Result<int64_t> RepointLoopbackAddresses();

  // AccountsService::RecoveryTokenHere; its errors as kInvalidArgument.
  Result<std::optional<std::string>> RecoveryTokenHere(std::string_view email);

 private:
  Service() = default;

  SystemClock clock_;
  std::string url_;
  std::string publishable_key_;
  std::unique_ptr<db::Database> database_;
  rest::ProcedureRegistry procedures_;
  std::unique_ptr<rest::RestEngine> engine_;
  std::unique_ptr<mail::Mailer> mailer_;
  std::unique_ptr<functions::OutboundHttp> outbound_;
  std::unique_ptr<functions::CaptchaSignUpGate> captcha_gate_;  // before the accounts that use it
  std::unique_ptr<accounts::AccountsService> accounts_;
  std::unique_ptr<accounts::AuthApi> auth_api_;
  std::unique_ptr<auth::SessionCheck> session_check_;
  std::unique_ptr<storage::ObjectStore> objects_;
  std::unique_ptr<storage::StorageService> storage_;
  std::unique_ptr<storage::StorageEndpoint> storage_endpoint_;
  // Waits, when it goes, for functions still running past their time limit.
  std::unique_ptr<functions::FunctionRegistry> functions_;
  std::unique_ptr<ClientFiles> client_files_;
  std::unique_ptr<Router> router_;
  std::unique_ptr<HttpServer> server_;  // last: stopped before what it serves goes
};

}  // namespace lumeric::http
