/*
 * Builds one GTK top-level window holding a menu bar above a WebKit web view. It connects the view
 * to the page through a script channel with replies, guarded by a random per-window token. Pages
 * reach the host through the bridge script that InstallBridge injects, which posts {cmd, args,
 * token}. OnScriptMessage checks the token and hands a PageMessage and a WebKitReply to handlers_.
 * The context menu is cut down to editing and spelling items, and the icon and initial background
 * come from the options. Once the native window is destroyed, window_, view_ and menu_bar_ are
 * null, and most methods return early.
 */
#include "platform/webkitgtk/webkit_window.h"

#include <gdk/gdkx.h>

#include <cstdio>
#include <memory>
#include <random>
#include <utility>

#include "platform/webkitgtk/gtk_menu_bar.h"
#include "platform/webkitgtk/painting.h"

namespace lumeric::host::platform {

namespace {

// This name must match the detail in the signal name connected in the constructor,
// "script-message-with-reply-received::lumeric"; changing one without the other leaves calls
// unheard.
constexpr char kChannelName[] = "lumeric";

// Answers one page call. The reply is a boxed type, not a GObject, so the context its value is
// made in is kept beside it.
class WebKitReply final : public Reply {
 public:
  // Both are referenced so the reply can be answered after the signal handler returns; Resolve
  // builds its value in this page's context.
  WebKitReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~WebKitReply() override {
    // A call nobody answered must not leave the page's promise pending forever.
    if (!answered_) webkit_script_message_reply_return_error_message(reply_, "no answer");
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  WebKitReply(const WebKitReply&) = delete;
  WebKitReply& operator=(const WebKitReply&) = delete;

  void Resolve(const std::string& json) override {
    answered_ = true;
    JSCValue* value = jsc_value_new_from_json(context_, json.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }
  void Reject(const std::string& message) override {
    answered_ = true;
    webkit_script_message_reply_return_error_message(reply_, message.c_str());
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  bool answered_ = false;
};

// Returns the property as compact JSON, or "null" when it is undefined or cannot be serialized.
// For example, missing args give "null", and args {a: 1} give {"a":1}.
std::string PropertyAsJson(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string json = "null";
  if (!jsc_value_is_undefined(value)) {
    if (char* text = jsc_value_to_json(value, 0); text != nullptr) {
      json = text;
      g_free(text);
    }
  }
  g_object_unref(value);
  return json;
}

// Returns an empty string when the property is missing or is not a string, so a call without a
// token compares as "" against the 32-character token.
std::string PropertyAsString(JSCValue* object, const char* name) {
  JSCValue* value = jsc_value_object_get_property(object, name);
  std::string text;
  if (jsc_value_is_string(value)) {
    char* chars = jsc_value_to_string(value);
    text = chars;
    g_free(chars);
  }
  g_object_unref(value);
  return text;
}

// Maps the clipboard, undo and select-all actions to WebKit editing command names; any other
// action yields null.
const char* EditingCommand(SystemAction action) {
  switch (action) {
    case SystemAction::kUndo:
      return WEBKIT_EDITING_COMMAND_UNDO;
    case SystemAction::kRedo:
      return WEBKIT_EDITING_COMMAND_REDO;
    case SystemAction::kCut:
      return WEBKIT_EDITING_COMMAND_CUT;
    case SystemAction::kCopy:
      return WEBKIT_EDITING_COMMAND_COPY;
    case SystemAction::kPaste:
      return WEBKIT_EDITING_COMMAND_PASTE;
    case SystemAction::kSelectAll:
      return WEBKIT_EDITING_COMMAND_SELECT_ALL;
    default:
      return nullptr;
  }
}

// 128 random bits as hex; std::random_device reads the kernel's generator on Linux.
std::string RandomToken() {
  std::random_device random;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Each draw is written as exactly 8 zero-padded hex digits (0x1a becomes "0000001a"; part
    // holds 8 plus the terminator), so four draws make a 32-character token.
    std::snprintf(part, sizeof part, "%08x", random());
    token += part;
  }
  return token;
}

// The items a writer's right-click offers, in the engine's order: spelling suggestions, ignore
// and add to the dictionary, the clipboard, links and images; the inspector only with developer
// tools. Everything else of the browser's menu (navigation, fonts, input methods, Unicode
// control characters, opening in new windows) goes.
bool KeepsItem(WebKitContextMenuAction action, bool developer_tools) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
      return true;
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
      return developer_tools;
    default:
      return false;
  }
}

// Rewrites `menu` in place to the writer's menu; separators only between kept groups.
void WriterMenu(WebKitContextMenu* menu, bool editable, bool developer_tools) {
  // The items are copied and referenced before remove_all, which drops the menu's references and
  // would otherwise free items still to be walked.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* node = items; node != nullptr; node = node->next) g_object_ref(node->data);
  webkit_context_menu_remove_all(menu);
  // A separator from the original menu only marks a group boundary. One is emitted before the next
  // kept item, and only if the menu already has items. For example, [Guess, sep, Back, sep, Copy]
  // becomes Guess, separator, Copy, with no leading, trailing or doubled separators.
  bool pending_separator = false;
  bool has_plain_paste = false;
  const auto append = [&](WebKitContextMenuItem* item) {
    if (pending_separator && webkit_context_menu_get_n_items(menu) > 0) {
      webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
    }
    pending_separator = false;
    webkit_context_menu_append(menu, item);
  };
  for (GList* node = items; node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    if (webkit_context_menu_item_is_separator(item)) {
      pending_separator = true;
      continue;
    }
    const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
    if (!KeepsItem(action, developer_tools)) continue;
    // Learn and Ignore are replaced by new items with shorter labels, so the originals are not
    // appended.
    if (action == WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING) {
      append(webkit_context_menu_item_new_from_stock_action_with_label(action,
                                                                       "Add to Dictionary"));
      continue;
    }
    if (action == WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING) {
      append(webkit_context_menu_item_new_from_stock_action_with_label(action, "Ignore"));
      continue;
    }
    // Records whether WebKit itself already offered Paste as Plain Text, so the one added below is
    // not a second copy.
    has_plain_paste = has_plain_paste || action == WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT;
    append(item);  // the menu takes a reference of its own
    // In an editable target, Paste as Plain Text is placed right after Paste.
    if (action == WEBKIT_CONTEXT_MENU_ACTION_PASTE && editable && !has_plain_paste) {
      has_plain_paste = true;
      append(webkit_context_menu_item_new_from_stock_action_with_label(
          WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, "Paste as Plain Text"));
    }
  }
  // Drops the references taken above; kept items live on through the menu's own references.
  g_list_free_full(items, g_object_unref);
}

// A picture that does not decode leaves the window without an icon, which is no reason to fail.
void SetIcon(GtkWindow* window, const std::string& image) {
  if (image.empty()) return;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  // Rendered large enough for the task switcher; the desktop scales it down.
  gdk_pixbuf_loader_set_size(loader, 256, 256);
  // Errors are ignored; close runs even if write failed, so the loader always finishes, and only a
  // successful write and close give a picture.
  const bool written = gdk_pixbuf_loader_write(
      loader, reinterpret_cast<const guchar*>(image.data()), image.size(), nullptr);
  const bool loaded = gdk_pixbuf_loader_close(loader, nullptr) && written;
  // The pixbuf belongs to the loader.
  if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
    gtk_window_set_icon(window, icon);
  }
  g_object_unref(loader);
}

// As WebKit decides the page's prefers-color-scheme: the desktop asks applications for their dark
// variant, or its theme is a dark one.
bool DesktopPrefersDark() {
  gboolean prefers_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &prefers_dark,
               "gtk-theme-name", &theme, nullptr);
  // A theme name such as "Adwaita-dark" or "Adwaita:dark" counts as dark; "Adwaita" does not.
  const bool dark = prefers_dark != FALSE ||
                    (theme != nullptr && (g_str_has_suffix(theme, "-dark") != FALSE ||
                                          g_str_has_suffix(theme, ":dark") != FALSE));
  g_free(theme);
  return dark;
}

void SetBackground(WebKitWebView* view, const std::string& colour) {
  GdkRGBA rgba{};
  // An empty or unparsable colour leaves the web view's default background.
  if (!colour.empty() && gdk_rgba_parse(&rgba, colour.c_str()) != FALSE) {
    webkit_web_view_set_background_color(view, &rgba);
  }
}

}  // namespace

WebKitWindow::WebKitWindow(WebKitWebContext* context, const std::string& private_scheme,
                           const WindowOptions& options, WindowHandlers handlers, bool automation,
                           bool developer_tools, std::function<void()> on_gone)
    : script_origins_(private_scheme + "://*/*"),
      bridge_token_(RandomToken()),
      handlers_(std::move(handlers)),
      on_gone_(std::move(on_gone)),
      developer_tools_(developer_tools) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), options.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), options.width, options.height);
  GdkGeometry geometry{};
  geometry.min_width = options.min_width;
  geometry.min_height = options.min_height;
  // Only the minimum size is hinted; the other geometry fields are ignored because only
  // GDK_HINT_MIN_SIZE is passed.
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  SetIcon(GTK_WINDOW(window_), options.icon);
  g_signal_connect(window_, "destroy", G_CALLBACK(&OnDestroy), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&OnWindowState), this);

  accelerators_ = gtk_accel_group_new();
  gtk_window_add_accel_group(GTK_WINDOW(window_), accelerators_);

  content_ = webkit_user_content_manager_new();
  // Connected before registering, as the channel requires.
  g_signal_connect(content_, "script-message-with-reply-received::lumeric",
                   G_CALLBACK(&OnScriptMessage), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, kChannelName,
                                                                         nullptr);
  // The context, the content manager and the automation flag are given as construction properties
  // here, when the view is created.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", content_,
                                       "is-controlled-by-automation", automation, nullptr));
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view_),
                                              developer_tools ? TRUE : FALSE);
  ChoosePainting(webkit_web_view_get_settings(view_));
  // The window shows the app's colour from its first frame, not the engine's white.
  SetBackground(view_, DesktopPrefersDark() ? options.dark_background : options.background);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&OnLoadChanged), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(&OnContextMenu), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(&OnTitleChanged), this);
  // A WebDriver session ends by closing the view; the window goes with it.
  g_signal_connect_swapped(view_, "close", G_CALLBACK(&gtk_widget_destroy), window_);

  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  // Packed at the end, so a menu bar packed at the start later sits above the view.
  gtk_box_pack_end(GTK_BOX(box_), GTK_WIDGET(view_), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window_), box_);
  gtk_widget_show_all(window_);
}

// If the window still exists, the handlers carrying this object are removed first, so destroy's
// signals do not call back into an object being torn down. gtk_widget_destroy still runs
// OnDestroy, and on_gone_ with it. The content manager and accelerator group are released in
// either case.
WebKitWindow::~WebKitWindow() {
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_, this);
    g_signal_handlers_disconnect_by_data(view_, this);
    gtk_widget_destroy(window_);  // runs OnDestroy
  }
  g_object_unref(content_);
  g_object_unref(accelerators_);
}

// Nulling the pointers makes later calls return early. on_gone_ lets the engine count this window
// out.
void WebKitWindow::OnDestroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<WebKitWindow*>(data);
  g_signal_handlers_disconnect_by_data(self->content_, self);
  self->window_ = nullptr;
  self->view_ = nullptr;
  self->menu_bar_ = nullptr;
  self->on_gone_();
}

gboolean WebKitWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  static_cast<WebKitWindow*>(data)->state_ = event->new_window_state;
  // Returns FALSE so the event also reaches other handlers.
  return FALSE;
}

gboolean WebKitWindow::OnScriptMessage(WebKitUserContentManager*, JSCValue* message,
                                       WebKitScriptMessageReply* reply, gpointer data) {
  auto* self = static_cast<WebKitWindow*>(data);
  // Wrapping the reply first means every return below leaves the page's promise settled: rejected
  // here, or by the destructor if the handler never answers.
  auto answer = std::make_unique<WebKitReply>(reply, jsc_value_get_context(message));
  if (!jsc_value_is_object(message) || self->view_ == nullptr) {
    answer->Reject("malformed call");
    return TRUE;
  }
  // A missing or wrong token is refused.
  if (PropertyAsString(message, "token") != self->bridge_token_) {
    answer->Reject("not allowed: the call did not come through the bridge of the page");
    return TRUE;
  }
  const char* uri = webkit_web_view_get_uri(self->view_);
  // page_url is the view's current address, or empty when it has none.
  PageMessage page_message{.command = PropertyAsString(message, "cmd"),
                           .args_json = PropertyAsJson(message, "args"),
                           .page_url = uri == nullptr ? "" : uri};
  self->handlers_.on_page_message(std::move(page_message), std::move(answer));
  return TRUE;
}

void WebKitWindow::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // Only a commit counts; it means a new document is replacing the old one.
  if (event == WEBKIT_LOAD_COMMITTED)
    static_cast<WebKitWindow*>(data)->handlers_.on_page_replaced();
}

void WebKitWindow::OnInspectorClosed(WebKitWebInspector*, gpointer data) {
  static_cast<WebKitWindow*>(data)->devtools_open_ = false;
}

gboolean WebKitWindow::OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*,
                                     WebKitHitTestResult* hit, gpointer data) {
  const bool developer_tools = static_cast<WebKitWindow*>(data)->developer_tools_;
  WriterMenu(menu, webkit_hit_test_result_context_is_editable(hit) != FALSE, developer_tools);
  // Nothing a writer needs here (a click on plain page): no menu at all.
  return webkit_context_menu_get_n_items(menu) == 0 ? TRUE : FALSE;
}

void WebKitWindow::AddUserScript(const std::string& source) {
  // The null-terminated allow-list limits injection to the private scheme's pages. The script goes
  // into the top frame at document start, ahead of the page's own scripts, and only documents
  // loaded after this call receive it.
  const char* const allowed[] = {script_origins_.c_str(), nullptr};
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allowed, nullptr);
  webkit_user_content_manager_add_script(content_, script);
  webkit_user_script_unref(script);
}

void WebKitWindow::InstallBridge(const std::string& transport_user) {
  // transport_user is the source of a function expression that is called with a posting function.
  // The result reads "(f)((message) => window.webkit.messageHandlers.lumeric.postMessage({cmd: …,
  // args: …, token: '…'}));", with the token written in as a string literal.
  AddUserScript("(" + transport_user + ")((message) => window.webkit.messageHandlers." +
                kChannelName + ".postMessage({cmd: message.cmd, args: message.args, token: '" +
                bridge_token_ + "'}));");
}

void WebKitWindow::AddStartScript(const std::string& source) { AddUserScript(source); }

void WebKitWindow::SetMenuBar(const MenuBar& menu) {
  if (window_ == nullptr) return;
  // Destroying the old bar also removes it from the box before the new one is packed.
  if (menu_bar_ != nullptr) gtk_widget_destroy(menu_bar_);
  // System items are carried out by the window itself; every other item goes to the handler by its
  // id.
  menu_bar_ = BuildMenuBar(menu, accelerators_, [this](const MenuItem& item) {
    if (item.kind == MenuItem::Kind::kSystem) {
      PerformSystemAction(item.action);
    } else {
      handlers_.on_menu_item(item.id);
    }
  });
  // Packed at the start of the box, above the view.
  gtk_box_pack_start(GTK_BOX(box_), menu_bar_, FALSE, FALSE, 0);
  gtk_widget_show_all(menu_bar_);
}

void WebKitWindow::Load(const std::string& url) {
  if (view_ != nullptr) webkit_web_view_load_uri(view_, url.c_str());
}

void WebKitWindow::RunScript(const std::string& source) {
  if (view_ == nullptr) return;
  // Length -1 means the source is null-terminated. With no world, source URI or callback, the
  // result and any error are discarded.
  webkit_web_view_evaluate_javascript(view_, source.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void WebKitWindow::PerformSystemAction(SystemAction action) {
  if (window_ == nullptr) return;
  GtkWindow* window = GTK_WINDOW(window_);
  switch (action) {
    case SystemAction::kCloseWindow:
      gtk_window_close(window);
      return;
    case SystemAction::kToggleFullScreen:
      // Reads fullscreen from the state tracked by OnWindowState, not by asking the window.
      if ((state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0) {
        gtk_window_unfullscreen(window);
      } else {
        gtk_window_fullscreen(window);
      }
      return;
    case SystemAction::kMinimize:
      gtk_window_iconify(window);
      return;
    default:
      // Every remaining action is treated as an editing command on the view.
      webkit_web_view_execute_editing_command(view_, EditingCommand(action));
      return;
  }
}

void WebKitWindow::ToggleMaximize() {
  if (window_ == nullptr) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window_))) {
    gtk_window_unmaximize(GTK_WINDOW(window_));
  } else {
    gtk_window_maximize(GTK_WINDOW(window_));
  }
}

void WebKitWindow::Present() {
  if (window_ == nullptr) return;
  // A window manager that prevents focus stealing takes the request as the user's only with a
  // current time stamp; outside a user event GTK has none of its own.
  GdkWindow* native = gtk_widget_get_window(window_);
  // Only X11 has a server time to give; other backends fall back to a plain present.
  if (native != nullptr && GDK_IS_X11_WINDOW(native)) {
    gtk_window_present_with_time(GTK_WINDOW(window_), gdk_x11_get_server_time(native));
  } else {
    gtk_window_present(GTK_WINDOW(window_));
  }
}

void WebKitWindow::OnTitleChanged(WebKitWebView* view, GParamSpec*, gpointer data) {
  const char* title = webkit_web_view_get_title(view);
  // A page without a title is reported as "".
  static_cast<WebKitWindow*>(data)->handlers_.on_page_title(title == nullptr ? "" : title);
}

void WebKitWindow::SetTitle(const std::string& title) {
  if (window_ != nullptr) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}

void WebKitWindow::SetZoom(double level) {
  if (view_ != nullptr) webkit_web_view_set_zoom_level(view_, level);
}

void WebKitWindow::ShowAbout(const std::string& name, const std::string& version,
                             const std::string& comments) {
  if (window_ == nullptr) return;
  // The logo is the window's icon, which is null if SetIcon set none.
  gtk_show_about_dialog(GTK_WINDOW(window_), "program-name", name.c_str(), "version",
                        version.c_str(), "comments", comments.c_str(), "logo",
                        gtk_window_get_icon(GTK_WINDOW(window_)), "title",
                        ("About " + name).c_str(), nullptr);
}

void WebKitWindow::ToggleDevtools() {
  // Without developer tools the inspector is never opened.
  if (view_ == nullptr || !developer_tools_) return;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  if (devtools_open_) {
    webkit_web_inspector_close(inspector);
    devtools_open_ = false;
    return;
  }
  // Replacing the earlier "closed" handler keeps repeated openings from stacking handlers. Closing
  // the inspector by its own control resets devtools_open_ through OnInspectorClosed.
  g_signal_handlers_disconnect_by_data(inspector, this);
  g_signal_connect(inspector, "closed", G_CALLBACK(&OnInspectorClosed), this);
  webkit_web_inspector_show(inspector);
  devtools_open_ = true;
}

WindowState WebKitWindow::State() const {
  WindowState state;
  if (window_ == nullptr) return state;
  GtkWindow* window = GTK_WINDOW(window_);
  // GTK sizes are in logical pixels and are scaled to device pixels: 800x600 at scale 2 gives
  // 1600x1200.
  const int scale = gtk_widget_get_scale_factor(window_);
  int width = 0;
  int height = 0;
  gtk_window_get_size(window, &width, &height);
  state.title = gtk_window_get_title(window);
  state.scale_factor = scale;
  state.inner_width = width * scale;
  state.inner_height = height * scale;
  // Outer size defaults to inner until a native window exists; the frame extents then add the
  // decorations and give the position.
  state.outer_width = state.inner_width;
  state.outer_height = state.inner_height;
  if (GdkWindow* native = gtk_widget_get_window(window_); native != nullptr) {
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);
    state.outer_width = frame.width * scale;
    state.outer_height = frame.height * scale;
    state.x = frame.x * scale;
    state.y = frame.y * scale;
  }
  state.maximized = gtk_window_is_maximized(window) != FALSE;
  // Minimized and fullscreen come from the state tracked by OnWindowState.
  state.minimized = (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
  state.fullscreen = (state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  state.focused = gtk_window_is_active(window) != FALSE;
  state.visible = gtk_widget_get_visible(window_) != FALSE;
  state.decorated = gtk_window_get_decorated(window) != FALSE;
  state.resizable = gtk_window_get_resizable(window) != FALSE;
  return state;
}

}  // namespace lumeric::host::platform
