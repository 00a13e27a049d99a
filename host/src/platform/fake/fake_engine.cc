/*
 * Implements the display-less backend. Each window method stores what it was given or flips a
 * field of the WindowState it reports. A test drives input through Call, ClickMenuItem,
 * RetitlePage and ReplacePage, which invoke the WindowHandlers the host passed to CreateWindow.
 * Posted tasks wait in a mutex-guarded queue until RunPosted, or Run, drains them on the calling
 * thread.
 */
#include "platform/fake/fake_engine.h"

#include <utility>

namespace lumeric::host::platform {

// The reply writes into a shared slot, so the test's copy sees the answer even after the host has
// destroyed the reply; a later Resolve or Reject overwrites an earlier one.
FakeReply::FakeReply(std::shared_ptr<std::optional<FakeAnswer>> slot) : slot_(std::move(slot)) {}
void FakeReply::Resolve(const std::string& json) { *slot_ = FakeAnswer{true, json}; }
void FakeReply::Reject(const std::string& message) { *slot_ = FakeAnswer{false, message}; }

FakeWindow::FakeWindow(WindowOptions options, WindowHandlers handlers)
    : options_(std::move(options)), handlers_(std::move(handlers)) {
  // The window starts visible, with inner and outer sizes both set to the requested size: 800 by
  // 600 gives inner and outer 800 by 600.
  state_.title = options_.title;
  state_.inner_width = state_.outer_width = options_.width;
  state_.inner_height = state_.outer_height = options_.height;
  state_.visible = true;
}

void FakeWindow::InstallBridge(const std::string& transport_user) { bridge_ = transport_user; }
void FakeWindow::AddStartScript(const std::string& source) { start_scripts_.push_back(source); }
void FakeWindow::SetMenuBar(const MenuBar& menu) { menu_bar_ = menu; }
void FakeWindow::Load(const std::string& url) { loaded_url_ = url; }
void FakeWindow::RunScript(const std::string& source) { scripts_.push_back(source); }

void FakeWindow::PerformSystemAction(SystemAction action) {
  system_actions_.push_back(action);
  // Only full screen changes the reported state; every other action is just recorded.
  if (action == SystemAction::kToggleFullScreen) state_.fullscreen = !state_.fullscreen;
}

void FakeWindow::ToggleMaximize() { state_.maximized = !state_.maximized; }
void FakeWindow::ToggleDevtools() { devtools_open_ = !devtools_open_; }
WindowState FakeWindow::State() const { return state_; }

std::shared_ptr<std::optional<FakeAnswer>> FakeWindow::Call(const std::string& command,
                                                            const std::string& args_json) {
  // The slot stays empty until the host answers, which can be after this returns if the host keeps
  // the reply. The page address is whatever was last loaded, so the host's permission check sees
  // that address.
  auto slot = std::make_shared<std::optional<FakeAnswer>>();
  handlers_.on_page_message(PageMessage{command, args_json, loaded_url_},
                            std::make_unique<FakeReply>(slot));
  return slot;
}

void FakeWindow::ClickMenuItem(const std::string& id) {
  // Only command items reach the handler, and an unknown id reaches nothing. An id shared by two
  // command items fires the handler twice.
  for (const Menu& menu : menu_bar_) {
    for (const MenuItem& item : menu.items) {
      if (item.kind == MenuItem::Kind::kCommand && item.id == id) handlers_.on_menu_item(id);
    }
  }
}

void FakeWindow::ReplacePage() {
  // Scripts run in the old document are dropped before the host hears of the new one, so a later
  // TakeScripts returns only what the host ran in response.
  scripts_.clear();
  handlers_.on_page_replaced();
}

std::vector<std::string> FakeWindow::TakeScripts() { return std::exchange(scripts_, {}); }

Result<std::unique_ptr<Window>> FakeEngine::CreateWindow(const WindowOptions& options,
                                                         WindowHandlers handlers) {
  auto window = std::make_unique<FakeWindow>(options, std::move(handlers));
  // Only a raw pointer is kept for window(); the caller owns the window, so window() must not be
  // used after the caller destroys it.
  windows_.push_back(window.get());
  return std::unique_ptr<Window>(std::move(window));
}

void FakeEngine::PostToMainThread(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
}

Status FakeEngine::Run() {
  RunPosted();
  return Status::Ok();
}

Status FakeEngine::OpenExternal(const std::string& uri) {
  opened_externally_.push_back(uri);
  return Status::Ok();
}

// The lock is held only while one task is popped, and it is released before the task runs. A task
// can therefore post more tasks, which run in this same loop, and the loop returns once the queue
// is empty.
void FakeEngine::RunPosted() {
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      if (posted_.empty()) return;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
  }
}

}  // namespace lumeric::host::platform
