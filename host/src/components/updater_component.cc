/*
 * Implements the updater's two commands on top of updater::Updater. Check runs the update check on
 * the worker thread; then, on the main thread, it stores any update found in `pending_` under a
 * fresh rid and answers with its description. DownloadAndInstall looks that rid up, so a rid must
 * come from an earlier check. It copies the update into a worker task and forwards each download
 * event to the page's channel as a JSON message posted back to the main thread. The final outcome
 * is answered on the main thread as well.
 */
#include "components/updater_component.h"

#include <boost/json/object.hpp>
#include <utility>

namespace lumeric::host::components {

namespace {

// Turns a download event into the message the page's channel receives:
// `{"event":"Started","data":{"contentLength":n}}` with null when the length is unknown,
// `{"event":"Progress","data":{"chunkLength":n}}`, or `{"event":"Finished"}`. A kind not listed in
// the switch yields null.
boost::json::value ChannelMessage(const updater::DownloadEvent& event) {
  switch (event.kind) {
    case updater::DownloadEvent::Kind::kStarted:
      return boost::json::object{
          {"event", "Started"},
          {"data",
           boost::json::object{{"contentLength", event.content_length
                                                     ? boost::json::value(*event.content_length)
                                                     : boost::json::value()}}}};
    case updater::DownloadEvent::Kind::kProgress:
      return boost::json::object{
          {"event", "Progress"},
          {"data", boost::json::object{{"chunkLength", event.chunk_length}}}};
    case updater::DownloadEvent::Kind::kFinished:
      return boost::json::object{{"event", "Finished"}};
  }
  return nullptr;
}

}  // namespace

UpdaterComponent::UpdaterComponent(
    const AppConfig& config, std::filesystem::path executable, platform::Engine& engine,
    std::function<void(uint64_t, const boost::json::value&)> call_page)
    : current_version_(config.version),
      engine_(engine),
      call_page_(std::move(call_page)),
      client_(updater::MakeCurlHttpsClient(config.product_name + "/" + config.version,
                                           config.updater.ca_file, cancel_)),
      installer_(std::move(executable)),
      updater_(config.updater, config.version, *client_, installer_) {}

// The destructor body runs before any member is destroyed. So the flag the HTTPS client was built
// with is set before `worker_`, declared last and destroyed first, stops.
UpdaterComponent::~UpdaterComponent() { cancel_ = true; }

void UpdaterComponent::Register(bridge::CommandRouter& router) {
  router.Register("plugin:updater|check",
                  [this](const bridge::CommandCall&, bridge::CommandReply reply) {
                    // The reply is moved into a shared_ptr so that the worker task and the
                    // main-thread task that answers can both hold it.
                    Check(std::make_shared<bridge::CommandReply>(std::move(reply)));
                  });
  router.Register("plugin:updater|download_and_install", [this](const bridge::CommandCall& call,
                                                                bridge::CommandReply reply) {
    DownloadAndInstall(call, std::make_shared<bridge::CommandReply>(std::move(reply)));
  });
}

void UpdaterComponent::Check(std::shared_ptr<bridge::CommandReply> reply) {
  worker_.Post([this, reply] {
    // The Result lives in a shared_ptr so the main-thread lambda can capture it cheaply and later
    // move the update out of it.
    auto checked =
        std::make_shared<Result<std::optional<updater::AvailableUpdate>>>(updater_.Check());
    engine_.PostToMainThread([this, reply, checked] {
      if (!checked->ok()) return reply->Reject(checked->error().message());
      if (!checked->value()) return reply->Resolve(nullptr);
      // Every update found gets a new rid starting at 1, so checking twice leaves two pending
      // entries for the page to choose from.
      const uint64_t rid = next_rid_++;
      reply->Resolve(updater::DescribeUpdate(*checked->value(), rid, current_version_));
      // The description is built before the update is moved into `pending_`, because the move
      // leaves `*checked->value()` in an unspecified state.
      pending_.insert_or_assign(rid, std::move(*checked->value()));
    });
  });
}

void UpdaterComponent::DownloadAndInstall(const bridge::CommandCall& call,
                                          std::shared_ptr<bridge::CommandReply> reply) {
  const Result<uint64_t> rid = bridge::HandleArg(call.args, "rid");
  const Result<uint64_t> channel = bridge::HandleArg(call.args, "onEvent");
  if (!rid.ok()) return reply->Reject(rid.error().message());
  if (!channel.ok()) return reply->Reject(channel.error().message());
  const auto pending = pending_.find(*rid);
  if (pending == pending_.end()) return reply->Reject("no pending update with this rid");
  // The update is copied into the task, so the entry stays in `pending_` and the same rid can be
  // installed again. `handle` is the page's channel for progress events.
  worker_.Post([this, reply, update = pending->second, handle = *channel] {
    const Status installed =
        updater_.DownloadAndInstall(update, [this, handle](const updater::DownloadEvent& event) {
          // Each event is converted to JSON on the worker thread, but the page callback itself
          // runs only on the main thread.
          engine_.PostToMainThread(
              [this, handle, message = ChannelMessage(event)] { call_page_(handle, message); });
        });
    engine_.PostToMainThread([reply, installed] {
      if (!installed.ok()) return reply->Reject(installed.message());
      reply->Resolve(nullptr);
    });
  });
}

}  // namespace lumeric::host::components
