#include "app/startup.h"

#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>

#include "app/backend_start.h"
#include "app/host_app.h"
#include "app/large_stack_thread.h"
#include "app/user_folders.h"
#include "assets/asset_server.h"
#include "assets/asset_table.h"
#include "bridge/permission_table.h"
#include "components/components.h"
#include "components/updater_component.h"
#include "deep_link/deep_link.h"
#include "local_mode/client_settings.h"
#include "platform/webkitgtk/webkit_engine.h"
#include "single_instance/single_instance.h"

extern char** environ;

namespace lumeric::host {

namespace {

constexpr char kAutomationOption[] = "--automation";
constexpr char kIconPath[] = "/lumeric.svg";

#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// What the worker thread materialises before anything is shown.
struct Context {
  AppConfig config;
  assets::AssetTable assets;
  bridge::PermissionTable permissions;
};

Result<Context> BuildContext(const std::function<AppConfig()>& make_config) {
  AppConfig config = make_config();
  if (!config.identifier.ends_with(".desktop")) {
    return Status(StatusCode::kInternal, "the identifier must end in .desktop");
  }
  // A host name beginning with "sites." switches the client to its public-site mode.
  if (config.host_name.starts_with("sites.")) {
    return Status(StatusCode::kInternal, "the private origin's host name begins with sites.");
  }
  Result<assets::AssetTable> assets = assets::AssetTable::Create(assets::EmbeddedAssets());
  if (!assets.ok()) return assets.error();
  // The client's icon is the program's.
  if (const assets::AssetEntry* icon = assets->Find(kIconPath); icon != nullptr) {
    if (Result<std::string> bytes = assets::AssetTable::Read(*icon); bytes.ok()) {
      config.window.icon = std::move(bytes).value();
    }
  }
  bridge::PermissionTable permissions =
      bridge::ProductPermissions(config.window.label, config.Origin());
  return Context{std::move(config), std::move(assets).value(), std::move(permissions)};
}

int Fatal(const std::string& message) {
  std::fprintf(stderr, "lumeric: %s\n", message.c_str());
  return kFatalExitStatus;
}

// Starts the executable again with the host's own options; the deep link is not repeated.
void StartAgain(const std::filesystem::path& executable, const std::vector<std::string>& options) {
  std::vector<std::string> arguments{executable.string()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawn(&child, executable.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    Fatal("cannot start " + executable.string() + " again");
  }
}

// Everything that lives while the window is open, gone (backend, updater, window, engine, in that
// order) when it returns. Errors: the fatal ones, as their message.
Result<ExitRequest> RunWindow(const Context& ctx, const LaunchArguments& launch,
                              const std::filesystem::path& executable, const UserFolders& folders,
                              const local_mode::HostSettings& settings,
                              single_instance::PrimaryInstance& instance,
                              const StartupExtras& extras) {
  // The backend starts first, on a thread of its own: the window is built and the page loads
  // meanwhile, and the page's settings request waits for it only if it comes first.
  BackendStart backend([&settings, &folders] {
    return local_mode::BackendConnection::Open(settings, folders.data / "backend");
  });
  local_mode::ClientSettingsEndpoint client_settings;
  HostApp* app_for_downloads = nullptr;  // the window comes after the engine
  Result<std::unique_ptr<platform::Engine>> engine = platform::CreateWebKitEngine({
      .application_name = ctx.config.product_name,
      .version = ctx.config.version,
      .data_dir = folders.data / "webview",
      .cache_dir = folders.cache / "webview",
      .scheme = ctx.config.scheme,
      .scheme_handler =
          [&ctx, &client_settings](std::string_view path,
                                   std::unique_ptr<platform::SchemeReply> reply) {
            if (path == local_mode::kClientSettingsPath) {
              return client_settings.Answer(std::move(reply));
            }
            reply->Respond(assets::ServeAsset(ctx.assets, path));
          },
      .automation = launch.automation,
      .developer_tools = kDebugBuild || settings.developer_tools,
      // The page's only downloads are its exports.
      .download_dialog_title = "Export Manuscript",
      .on_download_finished =
          [&app_for_downloads](const platform::DownloadOutcome& outcome) {
            if (app_for_downloads != nullptr) app_for_downloads->DownloadFinished(outcome);
          },
  });
  if (!engine.ok()) return engine.error();
  // Before the engine goes, the backend is no more handed to its loop, and the requests still
  // waiting for the settings are answered.
  struct DetachFromEngineFirst {
    BackendStart& backend;
    local_mode::ClientSettingsEndpoint& endpoint;
    ~DetachFromEngineFirst() {
      backend.StopHanding();
      endpoint.Withdraw();
    }
  } detach_from_engine_first{backend, client_settings};

  Result<std::unique_ptr<HostApp>> app =
      HostApp::Create(**engine, ctx.config, ctx.permissions,
                      deep_link::LinkFromArguments(launch.rest, ctx.config.deep_link_schemes));
  if (!app.ok()) return app.error();
  HostApp& host = **app;
  app_for_downloads = &host;
  components::UpdaterComponent updates(ctx.config, executable, **engine,
                                       [&host](uint64_t handle, const boost::json::value& message) {
                                         host.CallPage(handle, message);
                                       });
  updates.Register(host.router());
  platform::Engine& loop = **engine;
  instance.Serve([&loop](std::function<void()> task) { loop.PostToMainThread(std::move(task)); },
                 [&host](const std::vector<std::string>& arguments) {
                   host.ReceiveLaunch(ParseLaunchArguments(arguments).rest);
                 });
  // Hand-overs stop before the window and the loop they are posted to go.
  struct StopServingFirst {
    single_instance::PrimaryInstance& instance;
    ~StopServingFirst() { instance.StopServing(); }
  } stop_serving_first{instance};
  if (extras.on_app_ready) extras.on_app_ready(host);
  host.KeepZoomIn(folders.data / "zoom");
  host.Load(extras.start_script);

  std::optional<local_mode::BackendConnection> connection;
  Status backend_failure = Status::Ok();
  backend.HandTo(loop, [&](BackendStart::Opened opened) {
    if (!opened.ok()) {
      backend_failure = Status(opened.error().code(),
                               "the local backend did not start: " + opened.error().message());
      client_settings.Withdraw();
      loop.Quit();
      return;
    }
    connection.emplace(std::move(opened).value());
    components::RegisterLocalAccountCommands(host.router(), connection->local_backend());
    client_settings.Provide(connection->client_settings());
  });
  if (Status ran = loop.Run(); !ran.ok()) return ran;
  if (!backend_failure.ok()) return backend_failure;
  return host.exit_request();
}

}  // namespace

LaunchArguments ParseLaunchArguments(const std::vector<std::string>& arguments) {
  LaunchArguments launch;
  for (const std::string& argument : arguments) {
    if (argument == kAutomationOption) {
      launch.automation = true;
      launch.host_options.push_back(argument);
    } else {
      launch.rest.push_back(argument);
    }
  }
  return launch;
}

int RunHost(int argc, char** argv, const std::function<AppConfig()>& make_config,
            const StartupExtras& extras) {
  const LaunchArguments launch = ParseLaunchArguments({argv + 1, argv + argc});
  std::error_code ignored;
  // Resolved now: an update may replace the file while we run.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);

  std::optional<Result<Context>> context;
  const Status started =
      RunOnThreadWithStack(kStartupStackBytes, [&] { context.emplace(BuildContext(make_config)); });
  if (!started.ok()) return Fatal("unable to create thread with 8MiB stack");
  if (!context->ok()) {
    return Fatal("the generated context failed during creation: " + context->error().message());
  }
  const Context& ctx = context->value();
  const UserFolders folders = UserFoldersFor(ctx.config.identifier);
  const Result<local_mode::HostSettings> settings =
      local_mode::LoadHostSettings(folders.settings / "settings.json");
  if (!settings.ok()) return Fatal(settings.error().message());

  // One program per data folder; a later launch ends here once the running one has its arguments.
  Result<single_instance::Claim> claim =
      single_instance::ClaimOrHandOver(folders.data, launch.rest);
  if (!claim.ok()) return Fatal(claim.error().message());
  if (claim->primary == nullptr) return 0;

  const Result<ExitRequest> exit =
      RunWindow(ctx, launch, executable, folders, *settings, *claim->primary, extras);
  // The restarted program must find the lock free, and the backend stopped.
  claim->primary.reset();
  if (!exit.ok()) return Fatal("error while running application: " + exit.error().message());
  if (exit->restart) StartAgain(executable, launch.host_options);
  return exit->code;
}

}  // namespace lumeric::host
