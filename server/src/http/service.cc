#include "http/service.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "auth/secrets.h"
#include "schema/catalogue.h"
#include "schema/migrations.h"

namespace lumeric::http {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDefaultDatabaseFile = "lumeric.db";

// The same error, its message prefixed with the start-up step that failed.
Status InStep(std::string_view step, const Status& status) {
  return {status.code(), std::string(step) + ": " + status.message()};
}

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

}  // namespace

Result<std::unique_ptr<Service>> Service::Start(const Settings& settings) {
  if (settings.data_dir.empty()) {
    return Status(StatusCode::kInvalidArgument, "no data directory given");
  }
  if (Status created = EnsureDataDirectory(settings.data_dir); !created.ok()) return created;
  Result<auth::Secrets> secrets =
      auth::LoadOrCreateSecrets(settings.data_dir, settings.jwt_secret, settings.publishable_key);
  if (!secrets.ok()) return InStep("secrets", secrets.error());

  std::unique_ptr<Service> service(new Service());
  const std::string database_url = settings.database_url.empty()
                                       ? (settings.data_dir / kDefaultDatabaseFile).string()
                                       : settings.database_url;
  // Each worker holds at most one connection at a time.
  Result<std::unique_ptr<db::Database>> database =
      db::OpenDatabase(database_url, settings.worker_threads);
  if (!database.ok()) return InStep("database", database.error());
  service->database_ = std::move(database).value();
  if (Status migrated = schema::Migrate(*service->database_); !migrated.ok()) {
    return InStep("migrations", migrated);
  }
  service->engine_ = std::make_unique<rest::RestEngine>(
      *service->database_, schema::Catalogue::Current(), service->procedures_);

  Result<std::unique_ptr<HttpServer>> server =
      HttpServer::Listen({.host = settings.host,
                          .port = settings.port,
                          .max_body_bytes = settings.max_body_bytes,
                          .worker_threads = settings.worker_threads});
  if (!server.ok()) return InStep("http", server.error());
  service->server_ = std::move(server).value();
  service->url_ = HttpAddress(settings.host, service->server_->port());
  service->publishable_key_ = secrets->publishable_key;
  service->router_ = std::make_unique<Router>(
      RouterConfig{.project_url = settings.site_url.empty() ? service->url_ : settings.site_url,
                   .allowed_origins = settings.allowed_origins,
                   .secrets = std::move(secrets).value()},
      *service->engine_, service->clock_);
  service->server_->Serve(*service->router_);
  return service;
}

Service::~Service() { Stop(); }

void Service::Stop() {
  if (server_) server_->Stop();
}

}  // namespace lumeric::http
