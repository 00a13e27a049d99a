/*
 * Drives HostApp through a fake engine and window. The fixture creates the app with the product
 * config and permissions, loads a start script and keeps the fake window. The window's Call sends
 * a bridge command and returns its answer. Tests click menu items, replace or retitle the page,
 * and then inspect the scripts the window ran, the engine's recorded actions and the command
 * answers.
 */
#include "app/host_app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/zoom.h"
#include "common/testing/temp_directory.h"
#include "platform/fake/fake_engine.h"

namespace lumeric::host {
namespace {

using platform::FakeAnswer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class HostAppTest : public ::testing::Test {
 protected:
  void Start(std::optional<std::string> deep_link = std::nullopt) {
    config_ = ProductConfig();
    // value() assumes creation succeeds with the fake engine.
    app_ = HostApp::Create(engine_, config_,
                           bridge::ProductPermissions(config_.window.label, config_.Origin()),
                           std::move(deep_link))
               .value();
    app_->Load("window.started = true");
    // Read after Create, so it points at the window the app made.
    window_ = engine_.window();
  }

  FakeAnswer Call(const std::string& command, const std::string& args = "{}") {
    // A command that got no answer fails the check. A default FakeAnswer stands in for it, so the
    // later expectations still run.
    auto answer = window_->Call(command, args);
    EXPECT_TRUE(answer->has_value()) << command;
    return answer->value_or(FakeAnswer{});
  }

  platform::FakeEngine engine_;
  AppConfig config_;
  std::unique_ptr<HostApp> app_;
  platform::FakeWindow* window_ = nullptr;
};

TEST_F(HostAppTest, BuildsTheMainWindowAndLoadsTheRootAfterTheBridgeAndSettings) {
  Start();
  EXPECT_EQ(window_->options().label, "main");
  EXPECT_EQ(window_->options().title, "Lumeric");
  EXPECT_EQ(window_->options().width, 1200);
  EXPECT_EQ(window_->options().height, 800);
  EXPECT_EQ(window_->options().min_width, 800);
  EXPECT_EQ(window_->options().min_height, 600);
  EXPECT_THAT(window_->bridge(), HasSubstr("'lumeric'"));
  EXPECT_THAT(window_->start_scripts(), ElementsAre("window.started = true"));
  EXPECT_EQ(window_->loaded_url(), "app://localhost/");
  // The product menu bar has five top-level menus.
  ASSERT_EQ(window_->menu_bar().size(), 5u);
  EXPECT_EQ(window_->zoom(), 1.0);
}

TEST_F(HostAppTest, HelpMenuClickReachesTheListener) {
  Start();
  const FakeAnswer listened = Call(
      "plugin:event|listen", R"({"event":"open-support","target":{"kind":"Any"},"handler":41})");
  ASSERT_TRUE(listened.resolved);

  // The click emits to the listener with handler 41. The dispatch script carries the id that
  // listen returned and the payload this item maps to.
  window_->ClickMenuItem("report_bug");
  EXPECT_THAT(window_->TakeScripts(),
              ElementsAre("window.__lumericDispatch(41, {\"event\":\"open-support\",\"id\":" +
                          listened.value + ",\"payload\":\"bug\"});"));

  ASSERT_TRUE(
      Call("plugin:event|unlisten", R"({"event":"open-support","eventId":)" + listened.value + "}")
          .resolved);
  // After unlisten, a click on a support item runs no script.
  window_->ClickMenuItem("open_support");
  EXPECT_THAT(window_->TakeScripts(), IsEmpty());
}

TEST_F(HostAppTest, DeepLinkWaitsForTheFirstListenerAndIsCurrent) {
  Start("lumeric://x/app/books");
  // Nothing is dispatched while no page listens, yet the link is already the current one.
  EXPECT_THAT(window_->TakeScripts(), IsEmpty());
  EXPECT_EQ(Call("plugin:deep-link|get_current").value, R"(["lumeric://x/app/books"])");

  ASSERT_TRUE(
      Call("plugin:event|listen", R"({"event":"deep-link://new-url","handler":5})").resolved);
  const std::vector<std::string> scripts = window_->TakeScripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_THAT(scripts[0], HasSubstr(R"("payload":["lumeric://x/app/books"])"));
}

TEST_F(HostAppTest, ALaterLaunchBringsTheWindowForwardAndHandsItsLinkToThePage) {
  Start();
  ASSERT_TRUE(
      Call("plugin:event|listen", R"({"event":"deep-link://new-url","handler":5})").resolved);
  // Without arguments the window still comes forward, but no event is sent.
  app_->ReceiveLaunch({});
  EXPECT_EQ(window_->presented(), 1);
  EXPECT_THAT(window_->TakeScripts(), IsEmpty());

  app_->ReceiveLaunch({"lumeric://x/app/books"});
  EXPECT_EQ(window_->presented(), 2);
  EXPECT_THAT(window_->TakeScripts(),
              ElementsAre(HasSubstr(R"("payload":["lumeric://x/app/books"])")));
}

TEST_F(HostAppTest, SpellingFollowsTheLanguagesThePageNames) {
  Start();
  // The page's language names are answered and passed to the engine in the engine's form: "de"
  // becomes "de_DE" and "en-GB" becomes "en_GB".
  EXPECT_EQ(Call("plugin:spelling|set_languages", R"({"languages":["de","en-GB"]})").value,
            R"(["de_DE","en_GB"])");
  EXPECT_THAT(engine_.spelling_languages(), ElementsAre("de_DE", "en_GB"));
  // A languages value that is not an array is refused.
  EXPECT_FALSE(Call("plugin:spelling|set_languages", R"({"languages":"de"})").resolved);
}

TEST_F(HostAppTest, QuitWaitsForThePageToSendItsTextButNotForever) {
  Start();
  window_->ClickMenuItem("quit");  // no page listens: nothing waits to be sent
  EXPECT_TRUE(engine_.quit());

  // A second app with its own engine starts with a fresh quit state, and a listener can be
  // registered before the click.
  platform::FakeEngine engine;
  auto app = HostApp::Create(engine, config_,
                             bridge::ProductPermissions(config_.window.label, config_.Origin()),
                             std::nullopt)
                 .value();
  app->Load("");
  platform::FakeWindow* window = engine.window();
  ASSERT_TRUE(window->Call("plugin:event|listen", R"({"event":"quit-requested","handler":3})")
                  ->value_or(platform::FakeAnswer{})
                  .resolved);
  window->ClickMenuItem("quit");
  // With a listener, the click only emits the event and schedules the delayed quit.
  EXPECT_FALSE(engine.quit());
  EXPECT_THAT(window->TakeScripts(), ElementsAre(HasSubstr(R"("event":"quit-requested")")));
  engine.RunDelayed();  // the page never ended the process
  EXPECT_TRUE(engine.quit());
}

TEST_F(HostAppTest, ZoomStepsAreKeptForTheNextLaunch) {
  test_support::TempDirectory folder;
  const std::filesystem::path file = folder.path() / "zoom";
  Start();
  app_->KeepZoomIn(file);
  EXPECT_EQ(window_->zoom(), 1.0);
  // From 1.0, the steps in, in, out, in end at 1.25, and the file holds the same level.
  for (const char* item : {"zoom_in", "zoom_in", "zoom_out", "zoom_in"}) {
    window_->ClickMenuItem(item);
  }
  EXPECT_DOUBLE_EQ(window_->zoom(), 1.25);
  EXPECT_DOUBLE_EQ(ReadZoom(file), 1.25);
  window_->ClickMenuItem("zoom_reset");
  EXPECT_DOUBLE_EQ(ReadZoom(file), 1.0);
  // Twenty steps out from the reset level stop at the lower bound of 0.5.
  for (int i = 0; i < 20; ++i) window_->ClickMenuItem("zoom_out");
  EXPECT_DOUBLE_EQ(window_->zoom(), 0.5);
}

TEST_F(HostAppTest, TheWindowTitleNamesTheOpenBook) {
  Start();
  // Each pair is a page title and the window title expected for it. Only a title longer than " —
  // Lumeric" and ending in it is kept. A bare suffix, an unrelated title or an empty title falls
  // back to the configured title.
  const std::pair<const char*, const char*> cases[] = {
      {"The Glass Orchard — Lumeric", "The Glass Orchard — Lumeric"},
      {"Lumeric | The Modern Novel & Book Writing App", "Lumeric"},
      {" — Lumeric", "Lumeric"},
      {"", "Lumeric"},
  };
  for (const auto& [page, window] : cases) {
    window_->RetitlePage(page);
    EXPECT_EQ(window_->State().title, window) << page;
  }
}

TEST_F(HostAppTest, ThePageHearsHowItsDownloadEnded) {
  Start();
  ASSERT_TRUE(Call("plugin:event|listen", R"({"event":"download-finished","handler":4})").resolved);
  using Status = platform::DownloadOutcome::Status;
  // Two outcomes give two scripts in order, and an empty message is sent as an empty string.
  app_->DownloadFinished({.status = Status::kCancelled, .message = ""});
  app_->DownloadFinished({.status = Status::kFailed, .message = "Disk full"});
  EXPECT_THAT(window_->TakeScripts(),
              ElementsAre(HasSubstr(R"("payload":{"status":"cancelled","message":""})"),
                          HasSubstr(R"("payload":{"status":"failed","message":"Disk full"})")));
}

TEST_F(HostAppTest, AboutShowsTheVersion) {
  Start();
  window_->ClickMenuItem("about");
  EXPECT_EQ(window_->about(), "Lumeric 1.88.2");
}

TEST_F(HostAppTest, WithoutDeepLinkThereIsNoCurrentLink) {
  Start();
  EXPECT_EQ(Call("plugin:deep-link|get_current").value, "null");
}

TEST_F(HostAppTest, PageEmitReachesPageListeners) {
  Start();
  ASSERT_TRUE(Call("plugin:event|listen", R"({"event":"ping","handler":9})").resolved);
  ASSERT_TRUE(Call("plugin:event|emit", R"({"event":"ping","payload":{"n":1}})").resolved);
  EXPECT_THAT(window_->TakeScripts(), ElementsAre(HasSubstr(R"("payload":{"n":1})")));
}

TEST_F(HostAppTest, RefusedCommandChangesNothing) {
  Start();
  // A command outside the permission table is refused with a message and leaves the window's state
  // unchanged.
  const FakeAnswer refused = Call("plugin:window|set_fullscreen", R"({"value":true})");
  EXPECT_FALSE(refused.resolved);
  EXPECT_THAT(refused.value, HasSubstr("not allowed"));
  EXPECT_FALSE(Call("plugin:tray|set_title", R"({"title":"x"})").resolved);
  EXPECT_EQ(Call("plugin:window|is_fullscreen").value, "false");
  EXPECT_THAT(window_->system_actions(), IsEmpty());
}

TEST_F(HostAppTest, AppAndWindowCommands) {
  Start();
  struct Case {
    const char* command;
    const char* args;
    const char* expected;
  };
  // Each answer's text is compared exactly. A scale factor of 1.0 comes back in the serialiser's
  // form, 1E0.
  const Case cases[] = {
      {"plugin:app|version", "{}", R"("1.88.2")"},
      {"plugin:app|identifier", "{}", "\"com.lumeric.desktop\""},
      {"plugin:window|title", "{}", R"("Lumeric")"},
      {"plugin:window|title", R"({"label":"main"})", R"("Lumeric")"},
      {"plugin:window|inner_size", "{}", R"({"width":1200,"height":800})"},
      {"plugin:window|is_maximized", "{}", "false"},
      {"plugin:window|scale_factor", "{}", "1E0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.command, c.args).value, c.expected) << c.command;

  // A label other than the main window's is refused.
  EXPECT_FALSE(Call("plugin:window|title", R"({"label":"other"})").resolved);
  ASSERT_TRUE(Call("plugin:window|internal_toggle_maximize").resolved);
  EXPECT_EQ(Call("plugin:window|is_maximized").value, "true");
  ASSERT_TRUE(Call("plugin:webview|internal_toggle_devtools").resolved);
  EXPECT_TRUE(window_->devtools_open());
}

TEST_F(HostAppTest, ShellOpenHandsOnlyWebAndMailAddressesToTheDesktop) {
  Start();
  struct Case {
    const char* name;
    const char* args;
    bool opened;
  };
  // Only http, https and mailto addresses, in any letter case, reach the desktop. Other schemes,
  // relative paths, and paths that are missing or not text are refused.
  const Case cases[] = {
      {"https", R"({"path":"https://lumeric.app/blog"})", true},
      {"http", R"({"path":"http://127.0.0.1:8080/a?b=c"})", true},
      {"mailto", R"({"path":"mailto:support@lumeric.app"})", true},
      {"scheme in capitals", R"({"path":"HTTPS://lumeric.app/"})", true},
      {"file", R"({"path":"file:///etc/passwd"})", false},
      {"another program's scheme", R"({"path":"lumeric://x/app"})", false},
      {"javascript", R"js({"path":"javascript:alert(1)"})js", false},
      {"relative", R"({"path":"/app/books"})", false},
      {"not text", R"({"path":5})", false},
      {"missing", "{}", false},
  };
  size_t opened = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(Call("plugin:shell|open", c.args).resolved, c.opened) << c.name;
    if (c.opened) ++opened;
    // The count is checked after every case, so a refused case that opened something fails at that
    // case.
    EXPECT_EQ(engine_.opened_externally().size(), opened) << c.name;
  }
  EXPECT_THAT(engine_.opened_externally(),
              ElementsAre("https://lumeric.app/blog", "http://127.0.0.1:8080/a?b=c",
                          "mailto:support@lumeric.app", "HTTPS://lumeric.app/"));
}

TEST_F(HostAppTest, ProcessCommandsEndTheLoopWithTheirRequest) {
  Start();
  EXPECT_FALSE(engine_.quit());
  ASSERT_TRUE(Call("plugin:process|exit", R"({"code":3})").resolved);
  EXPECT_TRUE(engine_.quit());
  EXPECT_FALSE(app_->exit_request().restart);
  EXPECT_EQ(app_->exit_request().code, 3);

  // restart also ends the loop and overwrites the earlier request. An exit code given as text is
  // refused.
  ASSERT_TRUE(Call("plugin:process|restart").resolved);
  EXPECT_TRUE(app_->exit_request().restart);
  EXPECT_FALSE(Call("plugin:process|exit", R"({"code":"3"})").resolved);
}

TEST_F(HostAppTest, NewDocumentDropsListeners) {
  Start();
  ASSERT_TRUE(Call("plugin:event|listen", R"({"event":"check-for-updates","handler":1})").resolved);
  // Replacing the page drops the listeners the old page registered, so the later click runs no
  // script.
  window_->ReplacePage();
  window_->ClickMenuItem("check_for_updates_help");
  EXPECT_THAT(window_->TakeScripts(), IsEmpty());
}

TEST_F(HostAppTest, ListenRefusesBadArguments) {
  Start();
  // Each is refused: an event name with a space, a missing handler, and a missing event.
  EXPECT_FALSE(Call("plugin:event|listen", R"({"event":"a b","handler":1})").resolved);
  EXPECT_FALSE(Call("plugin:event|listen", R"({"event":"ok"})").resolved);
  EXPECT_FALSE(Call("plugin:event|listen", R"({"handler":1})").resolved);
}

}  // namespace
}  // namespace lumeric::host
