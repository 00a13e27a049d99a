// The platform interface: what the host needs from a windowing system and a web view engine (one
// window with a menu bar and a web view, a private URL scheme, a script channel to the page and a
// main-thread event loop). Owns no product behaviour; backends implement it (webkitgtk/ on Linux,
// fake/ for tests). No platform header may be reached through this file.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/status.h"
#include "platform/menu_model.h"

namespace lumeric::host::platform {

struct WindowOptions {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  // The window's icon as an image file's bytes (SVG or PNG); none when empty.
  std::string icon;
  // The view's colour until the page paints ("#rrggbb"), on a light and on a dark desktop; the
  // engine's own when empty.
  std::string background;
  std::string dark_background;
};

// What the window looks like now, for the page's read-only window queries. Sizes and positions in
// physical pixels.
struct WindowState {
  std::string title;
  int inner_width = 0;
  int inner_height = 0;
  int outer_width = 0;
  int outer_height = 0;
  int x = 0;
  int y = 0;
  double scale_factor = 1.0;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool focused = false;
  bool visible = false;
  bool decorated = true;
  bool resizable = true;
};

// The answer to one page call; exactly one of the two is called, once, on the main thread.
class Reply {
 public:
  virtual ~Reply() = default;
  virtual void Resolve(const std::string& json) = 0;
  virtual void Reject(const std::string& message) = 0;
};

// One call from the page: the command's wire name, its argument object as JSON text, and the
// address of the page that sent it (the permission check depends on it).
struct PageMessage {
  std::string command;
  std::string args_json;
  std::string page_url;
};

// Called by the window on the main thread.
struct WindowHandlers {
  std::function<void(PageMessage, std::unique_ptr<Reply>)> on_page_message;
  std::function<void(std::string_view item_id)> on_menu_item;
  // A new document replaces the page: its callbacks are gone.
  std::function<void()> on_page_replaced;
  // The page's document title changed.
  std::function<void(const std::string& title)> on_page_title;
};

class Window {
 public:
  virtual ~Window() = default;

  // The bridge: `transport_user` is a JavaScript function expression that takes one argument,
  // `post(message) -> Promise`, and is run with the platform's channel before any script of every
  // page of the private origin. Call before Load().
  virtual void InstallBridge(const std::string& transport_user) = 0;
  // Another script run before the page's own scripts, after the bridge. Call before Load().
  virtual void AddStartScript(const std::string& source) = 0;
  virtual void SetMenuBar(const MenuBar& menu) = 0;
  virtual void Load(const std::string& url) = 0;
  // Runs `source` in the page; its result and errors are dropped.
  virtual void RunScript(const std::string& source) = 0;

  virtual void PerformSystemAction(SystemAction action) = 0;
  virtual void ToggleMaximize() = 0;
  // Brings the window forward: shown, not minimised, raised and focused.
  virtual void Present() = 0;
  virtual void ToggleDevtools() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The page's zoom, 1.0 for its own size.
  virtual void SetZoom(double level) = 0;
  // The desktop's About box of the program, over this window.
  virtual void ShowAbout(const std::string& name, const std::string& version,
                         const std::string& comments) = 0;
  virtual WindowState State() const = 0;
};

// Serves one request of the private scheme. `path` is the request's path exactly as sent
// (percent-escapes kept).
struct SchemeResponse {
  int status = 200;
  std::string content_type;
  std::string body;
};

// The answer to one request of the private scheme: Respond is called once, on the main thread,
// at once or later. A reply dropped unanswered fails its request.
class SchemeReply {
 public:
  virtual ~SchemeReply() = default;
  virtual void Respond(const SchemeResponse& response) = 0;
};
using SchemeHandler =
    std::function<void(std::string_view path, std::unique_ptr<SchemeReply> reply)>;

// How a download the page started ended.
struct DownloadOutcome {
  enum class Status { kSaved, kCancelled, kFailed };
  Status status = Status::kSaved;
  std::string message;  // kFailed: why
};

struct EngineOptions {
  std::string application_name;
  std::string version;
  std::filesystem::path data_dir;   // persistent web view storage
  std::filesystem::path cache_dir;  // disposable
  std::string scheme;               // the private origin's scheme, answered by scheme_handler
  SchemeHandler scheme_handler;
  // Lets a WebDriver session take over the window (tests only).
  bool automation = false;
  // The web inspector, in the context menu and by command (debug builds, or the user's setting).
  bool developer_tools = false;
  // The title of the save dialog of the page's downloads, and who hears how each ended.
  std::string download_dialog_title;
  std::function<void(const DownloadOutcome&)> on_download_finished;
};

class Engine {
 public:
  virtual ~Engine() = default;

  // Errors: kInternal when the window cannot be made.
  virtual Result<std::unique_ptr<Window>> CreateWindow(const WindowOptions& options,
                                                       WindowHandlers handlers) = 0;
  // Runs `task` on the main thread from the event loop, never inside the call; callable from any
  // thread.
  virtual void PostToMainThread(std::function<void()> task) = 0;
  // Runs `task` on the main thread once `delay` has passed (if the loop still runs then).
  virtual void PostToMainThreadAfter(std::chrono::milliseconds delay,
                                     std::function<void()> task) = 0;
  // Runs the event loop until Quit() or until the last window is closed.
  virtual Status Run() = 0;
  virtual void Quit() = 0;
  // Checks spelling in editable text against these dictionaries ("en_US", "de_DE"); names the
  // system has no dictionary for are skipped.
  virtual void SetSpellingLanguages(const std::vector<std::string>& dictionaries) = 0;
  // Hands `uri` to the desktop's default handler for its scheme (the browser for web addresses),
  // outside every window of the program. Errors: kUnavailable when no handler takes it.
  virtual Status OpenExternal(const std::string& uri) = 0;
};

}  // namespace lumeric::host::platform
