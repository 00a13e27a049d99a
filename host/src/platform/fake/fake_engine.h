// A platform backend without a display, for tests: it records what the host does to its windows
// (scripts run, menu set, page loaded) and lets a test play the page (calls through the bridge)
// and the user (menu clicks, a new document). Test code only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace lumeric::host::platform {

// How a page call ended.
struct FakeAnswer {
  bool resolved = false;
  std::string value;  // the JSON result, or the rejection's message
};

// Puts the answer into a slot the test holds.
class FakeReply final : public Reply {
 public:
  explicit FakeReply(std::shared_ptr<std::optional<FakeAnswer>> slot);
  void Resolve(const std::string& json) override;
  void Reject(const std::string& message) override;

 private:
  std::shared_ptr<std::optional<FakeAnswer>> slot_;
};

class FakeWindow final : public Window {
 public:
  FakeWindow(WindowOptions options, WindowHandlers handlers);

  void InstallBridge(const std::string& transport_user) override;
  void AddStartScript(const std::string& source) override;
  void SetMenuBar(const MenuBar& menu) override;
  void Load(const std::string& url) override;
  void RunScript(const std::string& source) override;
  void PerformSystemAction(SystemAction action) override;
  void ToggleMaximize() override;
  void Present() override { ++presented_; }
  void ToggleDevtools() override;
  void SetZoom(double level) override { zoom_ = level; }
  void SetTitle(const std::string& title) override { state_.title = title; }
  // The page's document title becomes `title`.
  void RetitlePage(const std::string& title) { handlers_.on_page_title(title); }
  void ShowAbout(const std::string& name, const std::string& version,
                 const std::string&) override {
    about_ = name + " " + version;
  }
  WindowState State() const override;

  // The page calls `command`; the answer, if given yet, lands in the returned slot.
  std::shared_ptr<std::optional<FakeAnswer>> Call(const std::string& command,
                                                  const std::string& args_json);
  // The user clicks the menu item with this id.
  void ClickMenuItem(const std::string& id);
  // A new document replaces the page (reload, navigation).
  void ReplacePage();

  const WindowOptions& options() const { return options_; }
  const std::string& bridge() const { return bridge_; }
  const std::vector<std::string>& start_scripts() const { return start_scripts_; }
  const MenuBar& menu_bar() const { return menu_bar_; }
  const std::string& loaded_url() const { return loaded_url_; }
  std::vector<std::string> TakeScripts();  // scripts run in the page since the last call
  const std::vector<SystemAction>& system_actions() const { return system_actions_; }
  bool maximized() const { return state_.maximized; }
  bool devtools_open() const { return devtools_open_; }
  int presented() const { return presented_; }
  double zoom() const { return zoom_; }
  const std::string& about() const { return about_; }

 private:
  WindowOptions options_;
  WindowHandlers handlers_;
  std::string bridge_;
  std::vector<std::string> start_scripts_;
  MenuBar menu_bar_;
  std::string loaded_url_;
  std::vector<std::string> scripts_;
  std::vector<SystemAction> system_actions_;
  WindowState state_;
  bool devtools_open_ = false;
  int presented_ = 0;
  double zoom_ = 1.0;
  std::string about_;
};

class FakeEngine final : public Engine {
 public:
  Result<std::unique_ptr<Window>> CreateWindow(const WindowOptions& options,
                                               WindowHandlers handlers) override;
  void PostToMainThread(std::function<void()> task) override;
  // Delayed tasks wait until the test runs them.
  void PostToMainThreadAfter(std::chrono::milliseconds, std::function<void()> task) override {
    delayed_.push_back(std::move(task));
  }
  void RunDelayed() {
    std::vector<std::function<void()>> tasks;
    tasks.swap(delayed_);
    for (auto& task : tasks) task();
  }
  Status Run() override;
  void Quit() override { quit_ = true; }
  Status OpenExternal(const std::string& uri) override;
  void SetSpellingLanguages(const std::vector<std::string>& dictionaries) override {
    spelling_languages_ = dictionaries;
  }
  const std::vector<std::string>& spelling_languages() const { return spelling_languages_; }

  // Runs the posted tasks on the calling thread, including those they post, until none is left.
  void RunPosted();
  FakeWindow* window(size_t index = 0) const { return windows_.at(index); }
  bool quit() const { return quit_; }
  // The addresses handed to the desktop so far.
  const std::vector<std::string>& opened_externally() const { return opened_externally_; }

 private:
  std::vector<FakeWindow*> windows_;  // owned by whoever asked for them
  std::mutex mutex_;                  // tasks may be posted from other threads
  std::deque<std::function<void()>> posted_;
  bool quit_ = false;
  std::vector<std::string> opened_externally_;
  std::vector<std::string> spelling_languages_;
  std::vector<std::function<void()>> delayed_;
};

}  // namespace lumeric::host::platform
