// One GTK window holding a menu bar above a WebKit web view, with the bridge channel to its page.
// Owns the native window and its view; the web view context (storage, scheme) is the engine's.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/engine.h"

namespace lumeric::host::platform {

class WebKitWindow final : public Window {
 public:
  // Start scripts run only in pages of `private_scheme`. `on_gone` runs once when the native
  // window is destroyed (closed by the user or by code). Without `developer_tools` the
  // inspector is out of reach.
  WebKitWindow(WebKitWebContext* context, const std::string& private_scheme,
               const WindowOptions& options, WindowHandlers handlers, bool automation,
               bool developer_tools, std::function<void()> on_gone);
  ~WebKitWindow() override;
  WebKitWindow(const WebKitWindow&) = delete;
  WebKitWindow& operator=(const WebKitWindow&) = delete;

  WebKitWebView* view() const { return view_; }

  void InstallBridge(const std::string& transport_user) override;
  void AddStartScript(const std::string& source) override;
  void SetMenuBar(const MenuBar& menu) override;
  void Load(const std::string& url) override;
  void RunScript(const std::string& source) override;
  void PerformSystemAction(SystemAction action) override;
  void ToggleMaximize() override;
  void Present() override;
  void ToggleDevtools() override;
  void SetZoom(double level) override;
  void SetTitle(const std::string& title) override;
  void ShowAbout(const std::string& name, const std::string& version,
                 const std::string& comments) override;
  WindowState State() const override;

 private:
  static void OnDestroy(GtkWidget* widget, gpointer data);
  static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer data);
  static gboolean OnScriptMessage(WebKitUserContentManager* manager, JSCValue* message,
                                  WebKitScriptMessageReply* reply, gpointer data);
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data);
  static void OnInspectorClosed(WebKitWebInspector* inspector, gpointer data);
  static void OnTitleChanged(WebKitWebView* view, GParamSpec* property, gpointer data);
  static gboolean OnContextMenu(WebKitWebView* view, WebKitContextMenu* menu, GdkEvent* event,
                                WebKitHitTestResult* hit, gpointer data);

  void AddUserScript(const std::string& source);

  std::string script_origins_;  // the allow-list pattern of start scripts
  // Every frame can reach the channel; only the bridge, injected into the top frame of the private
  // origin, knows this, so calls from other frames (a third party's iframe) are refused.
  std::string bridge_token_;
  WindowHandlers handlers_;
  std::function<void()> on_gone_;
  GtkWidget* window_ = nullptr;  // null once destroyed
  GtkWidget* box_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;
  GtkAccelGroup* accelerators_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GdkWindowState state_{};
  bool developer_tools_ = false;
  bool devtools_open_ = false;
};

}  // namespace lumeric::host::platform
