/*
 * Builds and wires the running service from Settings. Start goes in order: data directory,
 * secrets, database and migrations, stored procedures, REST engine, listening socket, then mailer,
 * accounts, storage, functions and client files. Router gets raw pointers to those objects, so
 * Service must own them for as long as it serves, and Serve is called only once Router exists.
 * Stop ends the functions before the server, and the destructor calls Stop. OutboxText opens its
 * own database connection to print queued mail without starting anything.
 */
#include "http/service.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "auth/secrets.h"
#include "functions/export_manuscript.h"
#include "functions/export_plan.h"
#include "functions/feedback.h"
#include "functions/lumeric_ai.h"
#include "functions/platform_heartbeat.h"
#include "functions/welcome_email.h"
#include "http/log.h"
#include "mail/outbox_mailer.h"
#include "mail/smtp_mailer.h"
#include "rest/book_procedures.h"
#include "rest/planner_procedures.h"
#include "schema/catalogue.h"
#include "schema/migrations.h"
#include "storage/database_object_store.h"
#include "storage/file_object_store.h"
#include "storage/loopback_addresses.h"
#include "storage/released_objects.h"

namespace lumeric::http {

namespace {

namespace fs = std::filesystem;

// The file name used inside the data directory when no database URL is given.
constexpr std::string_view kDefaultDatabaseFile = "lumeric.db";
constexpr std::string_view kObjectsDirectory = "objects";
// Where the desktop host serves the client from; its links and redirects are always allowed.
constexpr std::string_view kDesktopPageOrigin = "app://localhost";

// The same error, its message prefixed with the start-up step that failed.
Status InStep(std::string_view step, const Status& status) {
  // The status code is kept: step "database" with message "locked" gives "database: locked".
  return {status.code(), std::string(step) + ": " + status.message()};
}

// create_directories is true only when it created the directory, so owner-only permissions are set
// on new directories alone; an existing one keeps its own. An error from either call, or a
// non-directory at the path, fails.
Status EnsureDataDirectory(const fs::path& directory) {
  std::error_code error;
  // The data directory holds the secrets and the database: nobody else's business.
  if (fs::create_directories(directory, error)) {
    fs::permissions(directory, fs::perms::owner_all, error);
  }
  if (error || !fs::is_directory(directory)) {
    return {StatusCode::kInternal, "cannot create the data directory " + directory.string() +
                                       (error ? ": " + error.message() : "")};
  }
  return Status::Ok();
}

std::string HttpAddress(const std::string& host, uint16_t port) {
  const bool ipv6 = host.find(':') != std::string::npos;
  return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string DatabaseUrl(const Settings& settings) {
  // An explicit database URL wins; otherwise the default file inside data_dir is used.
  return settings.database_url.empty() ? (settings.data_dir / kDefaultDatabaseFile).string()
                                       : settings.database_url;
}

// SMTP is used when a URL is set. Otherwise OutboxMailer is given the database, whose queued
// messages OutboxText later reads back, and it logs its lines to stdout.
std::unique_ptr<mail::Mailer> MakeMailer(const Settings& settings, db::Database& database,
                                         const Clock& clock) {
  if (!settings.smtp_url.empty()) {
    return std::make_unique<mail::SmtpMailer>(mail::SmtpSettings{.url = settings.smtp_url,
                                                                 .user = settings.smtp_user,
                                                                 .password = settings.smtp_password,
                                                                 .from = settings.mail_from});
  }
  return std::make_unique<mail::OutboxMailer>(database, clock, [](std::string_view line) {
    LogLine(stdout, "lumeric-server: " + std::string(line));
  });
}

// Objects go beside the embedded database; on PostgreSQL into it, so that every server process
// sees them.
std::unique_ptr<storage::ObjectStore> MakeObjectStore(const Settings& settings,
                                                      db::Database& database) {
  if (database.engine() == db::Engine::kPostgres) {
    return std::make_unique<storage::DatabaseObjectStore>(database);
  }
  return std::make_unique<storage::FileObjectStore>(settings.data_dir / kObjectsDirectory);
}

// `public_url` is where clients reach the service; `listen_url` where it listens.
accounts::AccountsSettings AccountsSettingsFor(const Settings& settings,
                                               const std::string& public_url,
                                               const std::string& listen_url,
                                               const std::string& jwt_secret) {
  // The public address, the listening address and the desktop origin are always accepted redirect
  // targets. Settings' own targets are appended after them.
  accounts::AccountsSettings accounts{
      .jwt_secret = jwt_secret,
      .public_url = public_url,
      .redirect_urls = {public_url, listen_url, std::string(kDesktopPageOrigin)},
      .site_url = public_url,
      .password_hash_cost = settings.password_hash_cost,
      .confirm_email = settings.confirm_email};
  accounts.redirect_urls.insert(accounts.redirect_urls.end(), settings.redirect_urls.begin(),
                                settings.redirect_urls.end());
  // Three rate limits take their hit counts from settings; their other fields keep the defaults of
  // AccountsSettings.
  accounts.sign_in_failures_per_email.max_hits = settings.sign_in_failures_per_email;
  accounts.sign_in_failures_per_address.max_hits = settings.sign_in_failures_per_address;
  accounts.sign_ups_per_address.max_hits = settings.sign_ups_per_address;
  return accounts;
}

}  // namespace

// Book procedures come first, then planner procedures, then the heartbeat.
std::vector<rest::Procedure> ServiceProcedures() {
  std::vector<rest::Procedure> procedures = rest::BookProcedures();
  for (rest::Procedure& planner : rest::PlannerProcedures()) procedures.push_back(planner);
  procedures.push_back(functions::PlatformHeartbeatProcedure());
  return procedures;
}

Result<int64_t> Service::RepointLoopbackAddresses() {
  // url_ is the listening address built in Start.
  return storage::RepointLoopbackObjectAddresses(*database_, schema::Catalogue::Current(), url_);
}

Result<std::optional<std::string>> Service::RecoveryTokenHere(std::string_view email) {
  auto token = accounts_->RecoveryTokenHere(email);
  // An account error becomes kInvalidArgument carrying the same message.
  if (!token.ok()) return Status(StatusCode::kInvalidArgument, token.error().message);
  return *token;
}

// Returns at the first failing step. The partly built service is then destroyed, and its
// destructor stops whatever was already started.
Result<std::unique_ptr<Service>> Service::Start(const Settings& settings) {
  if (settings.data_dir.empty()) {
    return Status(StatusCode::kInvalidArgument, "no data directory given");
  }
  if (Status created = EnsureDataDirectory(settings.data_dir); !created.ok()) return created;
  Result<auth::Secrets> secrets =
      auth::LoadOrCreateSecrets(settings.data_dir, settings.jwt_secret, settings.publishable_key);
  if (!secrets.ok()) return InStep("secrets", secrets.error());

  std::unique_ptr<Service> service(new Service());
  // Each worker holds at most one connection at a time.
  Result<std::unique_ptr<db::Database>> database =
      db::OpenDatabase(DatabaseUrl(settings), settings.worker_threads, settings.sqlite_sync);
  if (!database.ok()) return InStep("database", database.error());
  service->database_ = std::move(database).value();
  // Migrations run before anything else touches the schema.
  if (Status migrated = schema::Migrate(*service->database_); !migrated.ok()) {
    return InStep("migrations", migrated);
  }
  for (rest::Procedure& procedure : ServiceProcedures()) {
    service->procedures_.Register(std::move(procedure));
  }
  service->engine_ = std::make_unique<rest::RestEngine>(
      *service->database_, schema::Catalogue::Current(), service->procedures_, service->clock_);

  Result<std::unique_ptr<HttpServer>> server =
      HttpServer::Listen({.host = settings.host,
                          .port = settings.port,
                          .max_body_bytes = settings.max_body_bytes,
                          .worker_threads = settings.worker_threads,
                          .trusted_proxies = settings.trusted_proxies});
  if (!server.ok()) return InStep("http", server.error());
  service->server_ = std::move(server).value();
  // The address uses the port the server reports, not settings.port.
  service->url_ = HttpAddress(settings.host, service->server_->port());
  service->publishable_key_ = secrets->publishable_key;
  // With no site URL configured, clients are sent the listening address.
  const std::string public_url = settings.site_url.empty() ? service->url_ : settings.site_url;
  service->mailer_ = MakeMailer(settings, *service->database_, service->clock_);
  const functions::CaptchaSettings captcha{.secret = settings.captcha_secret,
                                           .verify_url = settings.captcha_verify_url,
                                           .hostname = settings.captcha_hostname};
  service->outbound_ = std::make_unique<functions::CurlOutboundHttp>();
  service->captcha_gate_ = std::make_unique<functions::CaptchaSignUpGate>(service->clock_);
  // The captcha gate is passed only when captcha settings are enabled; otherwise accounts receive
  // null.
  service->accounts_ = std::make_unique<accounts::AccountsService>(
      AccountsSettingsFor(settings, public_url, service->url_, secrets->jwt_secret),
      *service->database_, *service->mailer_, service->clock_,
      captcha.enabled() ? service->captcha_gate_.get() : nullptr,
      [](std::string_view line) { LogLine(stderr, "lumeric-server: " + std::string(line)); });
  service->auth_api_ = std::make_unique<accounts::AuthApi>(*service->accounts_);
  service->session_check_ =
      std::make_unique<auth::SessionCheck>(*service->accounts_, service->clock_);

  service->objects_ = MakeObjectStore(settings, *service->database_);
  service->storage_ = std::make_unique<storage::StorageService>(
      *service->database_, *service->objects_, service->clock_);
  service->storage_endpoint_ = std::make_unique<storage::StorageEndpoint>(*service->storage_);
  // Every function call is bounded by the configured number of seconds.
  service->functions_ = std::make_unique<functions::FunctionRegistry>(
      std::chrono::seconds(settings.function_time_limit_seconds));
  service->functions_->Register(functions::TurnstileSiteverifyFunction(
      *service->database_, *service->outbound_, service->clock_, captcha));
  service->functions_->Register(functions::SendEmailFunction(*service->database_, *service->mailer_,
                                                             service->clock_, public_url));
  service->functions_->Register(
      functions::SendFeedbackFunction(*service->database_, service->clock_));
  service->functions_->Register(
      functions::ExportManuscriptFunction(*service->database_, *service->objects_));
  service->functions_->Register(functions::ExportOutlineFunction(*service->database_));
  service->functions_->Register(functions::ExportPlannerDataFunction(*service->database_));
  service->functions_->Register(functions::LumericAiFunction(
      *service->database_, *service->outbound_, service->clock_,
      {.model = {.base_url = settings.ai_base_url,
                 .model = settings.ai_model,
                 .api_key = settings.ai_api_key,
                 .time_limit = std::chrono::seconds(settings.ai_time_limit_seconds),
                 .max_answer_tokens = settings.ai_max_answer_tokens},
       .requests_per_hour = settings.ai_requests_per_hour}));
  service->functions_->Register(functions::ExportCharacterSheetsFunction(*service->database_));
  // Without a client directory the router's client pointer stays null, so non-API GETs answer as
  // an invalid path.
  if (!settings.client_dir.empty()) {
    service->client_files_ = std::make_unique<ClientFiles>(settings.client_dir);
  }
  // Every pointer handed over is owned by this Service. The after-write hook captures raw database
  // and object-store pointers, so it must not run after the service is destroyed.
  service->router_ = std::make_unique<Router>(
      RouterConfig{.project_url = public_url,
                   .allowed_origins = settings.allowed_origins,
                   .secrets = std::move(secrets).value(),
                   .accounts = service->auth_api_.get(),
                   .storage = service->storage_endpoint_.get(),
                   .functions = service->functions_.get(),
                   .client = service->client_files_.get(),
                   .sessions = service->session_check_.get(),
                   .after_rest_write =
                       [database = service->database_.get(), objects = service->objects_.get()] {
                         // What fails stays queued for the next write.
                         (void)storage::RemoveReleasedObjects(*database, *objects,
                                                              schema::Catalogue::Current());
                       }},
      *service->engine_, service->clock_);
  // Serving starts only now, after every handler the router reaches has been built.
  service->server_->Serve(*service->router_);
  return service;
}

// Opens a single connection and migrates first, so an outbox can be read from a database that has
// never served. Formats up to `count` messages as text.
Result<std::string> OutboxText(const Settings& settings, int count) {
  Result<std::unique_ptr<db::Database>> database = db::OpenDatabase(DatabaseUrl(settings), 1);
  if (!database.ok()) return InStep("database", database.error());
  if (Status migrated = schema::Migrate(**database); !migrated.ok()) {
    return InStep("migrations", migrated);
  }
  Result<std::vector<mail::OutboxMessage>> messages = mail::ReadOutbox(**database, count);
  if (!messages.ok()) return InStep("outbox", messages.error());
  return mail::FormatOutbox(*messages);
}

Service::~Service() { Stop(); }

void Service::Stop() {
  // Functions first: a worker waiting for one is answered at once, so the server's workers end.
  if (functions_) functions_->Stop();
  // Runs after functions_ are stopped, so no worker is left waiting on a function.
  if (server_) server_->Stop();
}

}  // namespace lumeric::http
