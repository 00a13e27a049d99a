/*
 * Exposes the window's state and two toggles as page commands. A table pairs each command name
 * with a function that turns a platform::WindowState snapshot into JSON. RegisterWindowCommands
 * registers one `plugin:window|<name>` handler per entry, and each handler reads a fresh State()
 * on every call. Handlers that address a window first check the optional `label` argument against
 * this window's label.
 */
#include <boost/json/object.hpp>
#include <utility>

#include "components/components.h"

namespace lumeric::host::components {

namespace {

using Query = boost::json::value (*)(const platform::WindowState&);

// Sizes answer as an object; for example, an 800 by 600 inner area gives
// {"width":800,"height":600}.
boost::json::value Size(int width, int height) {
  return boost::json::object{{"width", width}, {"height", height}};
}

boost::json::value Position(int x, int y) { return boost::json::object{{"x", x}, {"y", y}}; }

struct NamedQuery {
  const char* command;
  Query query;
};

// The lambdas capture nothing, so they convert to the plain function pointer `Query`. The explicit
// JSON return type turns the title's C string into a JSON string. Adding a query takes one entry
// here.
const NamedQuery kQueries[] = {
    {"title", [](const platform::WindowState& s) -> boost::json::value { return s.title.c_str(); }},
    {"inner_size",
     [](const platform::WindowState& s) { return Size(s.inner_width, s.inner_height); }},
    {"outer_size",
     [](const platform::WindowState& s) { return Size(s.outer_width, s.outer_height); }},
    {"inner_position", [](const platform::WindowState& s) { return Position(s.x, s.y); }},
    {"outer_position", [](const platform::WindowState& s) { return Position(s.x, s.y); }},
    {"scale_factor",
     [](const platform::WindowState& s) -> boost::json::value { return s.scale_factor; }},
    {"is_maximized",
     [](const platform::WindowState& s) -> boost::json::value { return s.maximized; }},
    {"is_minimized",
     [](const platform::WindowState& s) -> boost::json::value { return s.minimized; }},
    {"is_fullscreen",
     [](const platform::WindowState& s) -> boost::json::value { return s.fullscreen; }},
    {"is_focused", [](const platform::WindowState& s) -> boost::json::value { return s.focused; }},
    {"is_visible", [](const platform::WindowState& s) -> boost::json::value { return s.visible; }},
    {"is_decorated",
     [](const platform::WindowState& s) -> boost::json::value { return s.decorated; }},
    {"is_resizable",
     [](const platform::WindowState& s) -> boost::json::value { return s.resizable; }},
};

// Calls addressed to another window fail: there is only this one.
bool AddressesWindow(const bridge::CommandCall& call, const std::string& label) {
  // A missing or null label means this window. A label of another type, or a different string,
  // fails: for example, {"label":"main"} passes only when this window's label is "main".
  const boost::json::value* given = call.args.if_contains("label");
  return given == nullptr || given->is_null() ||
         (given->is_string() && given->as_string() == label);
}

}  // namespace

void RegisterWindowCommands(bridge::CommandRouter& router, platform::Window& window,
                            std::string label) {
  for (const NamedQuery& named : kQueries) {
    // `label` is copied into each handler while `window` is captured by reference, so the window
    // must outlive the router's handlers.
    router.Register(std::string("plugin:window|") + named.command,
                    [&window, label, query = named.query](const bridge::CommandCall& call,
                                                          bridge::CommandReply reply) {
                      if (!AddressesWindow(call, label)) return reply.Reject("window not found");
                      reply.Resolve(query(window.State()));
                    });
  }
  router.Register("plugin:window|internal_toggle_maximize",
                  [&window, label](const bridge::CommandCall& call, bridge::CommandReply reply) {
                    if (!AddressesWindow(call, label)) return reply.Reject("window not found");
                    window.ToggleMaximize();
                    reply.Resolve(nullptr);
                  });
  // Unlike the other commands, the devtools toggle ignores any `label` argument.
  router.Register("plugin:webview|internal_toggle_devtools",
                  [&window](const bridge::CommandCall&, bridge::CommandReply reply) {
                    window.ToggleDevtools();
                    reply.Resolve(nullptr);
                  });
}

}  // namespace lumeric::host::components
