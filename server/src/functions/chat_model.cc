/*
 * Sends one chat request to an OpenAI-style completions endpoint and turns the reply into a
 * ModelAnswer or a ModelFailure. Ask builds a JSON body that always asks for streaming and fits
 * the timeout between the settings' limit and the caller's deadline. The receive callback gathers
 * the body, capped at 4 MiB and cut short when the caller stops. The body is then judged as
 * server-sent events or as one JSON object, and Collected merges every answer object it holds.
 * Each failure pairs a fixed message for the author with a detail for the records, and WithoutKey
 * strips the API key from every detail built from endpoint text.
 */
#include "functions/chat_model.h"

#include <algorithm>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace lumeric::functions {

namespace {

namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// What an answer may weigh on the wire, streamed events included.
constexpr size_t kMaxAnswerBytes = size_t{4} * 1024 * 1024;
// Left of the function's time for storing the answer after the model is done.
constexpr std::chrono::milliseconds kStoringMargin{3000};
// How much of an endpoint's error answer the server's records keep.
constexpr size_t kDetailBytes = 300;

// Fixed texts for the author, shared by several failure paths; being constants, they never carry
// anything the endpoint sent.
constexpr std::string_view kUnreachable =
    "Lumeric AI cannot be reached right now. Please try again in a moment.";
constexpr std::string_view kTooSlow = "Lumeric AI took too long to answer. Please try again.";
constexpr std::string_view kBadAnswer =
    "Lumeric AI gave an answer it could not read. Please try again.";

// Bundles an HTTP-style status for the caller with the author's message and the records' detail.
ModelFailure Failure(int status, std::string_view message, std::string detail) {
  return {status, std::string(message), std::move(detail)};
}

// Only the first choice is ever read; null when `choices` is missing, is not an array, is empty,
// or starts with a non-object.
const json::object* FirstChoice(const json::object& answer) {
  const json::value* choices = answer.if_contains("choices");
  if (choices == nullptr || !choices->is_array() || choices->get_array().empty()) return nullptr;
  return choices->get_array().front().if_object();
}

// Gives an empty view when the object is null, the key is absent, or the value is not a string, as
// with `"content":null` in a refusal. The view points into the parsed JSON, so Add appends it at
// once.
std::string_view TextMember(const json::object* object, std::string_view key) {
  if (object == nullptr) return {};
  const json::value* member = object->if_contains(key);
  return member != nullptr && member->is_string() ? std::string_view(member->get_string())
                                                  : std::string_view();
}

// What one answer object (whole, or one event of a stream) adds: its text from `part`
// ("message" or "delta"), a refusal, and a flag when the endpoint filtered it.
struct Collected {
  // Grows across stream events in arrival order, e.g. deltas "Stre" then "amed." give "Streamed.".
  std::string text;
  std::string refusal;
  std::vector<std::string> flags;
  // Set once any object had a first choice, so an empty answer can be told apart from one with no
  // choice at all.
  bool saw_choice = false;

  // `part` picks the field holding the text: "message" in a whole answer, "delta" in each stream
  // event.
  void Add(const json::object& answer, std::string_view part) {
    const json::object* choice = FirstChoice(answer);
    if (choice == nullptr) return;
    saw_choice = true;
    const json::value* message = choice->if_contains(part);
    const json::object* fields = message != nullptr ? message->if_object() : nullptr;
    text += TextMember(fields, "content");
    refusal += TextMember(fields, "refusal");
    if (TextMember(choice, "finish_reason") == "content_filter") Flag("content_filter");
  }

  // Adds a flag only once, since every event of a stream may end with `content_filter`.
  void Flag(const std::string& flag) {
    if (std::find(flags.begin(), flags.end(), flag) == flags.end()) flags.push_back(flag);
  }
};

// An endpoint's own error object, which some send with a 2xx status or inside a stream.
bool IsError(const json::object& answer) { return answer.contains("error"); }

// Judges the format from the body, not from headers: after leading whitespace, an SSE field
// (`data:`, `event:`) or comment line (`:`) means a stream. An empty or all-whitespace body is
// read whole.
bool IsStream(std::string_view body) {
  const size_t start = body.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  body.remove_prefix(start);
  return body.starts_with("data:") || body.starts_with("event:") || body.starts_with(":");
}

// Server-sent events: every `data:` line holds an answer object, until `[DONE]`.
Result<Collected, std::string> ReadStream(std::string_view body) {
  Collected collected;
  while (!body.empty()) {
    // When no newline is left, find gives npos, so the min makes the rest of the body the last
    // line.
    const size_t end = std::min(body.find('\n'), body.size());
    std::string_view line = body.substr(0, end);
    // Also capped at the size, so a last line without a newline empties the body instead of
    // overrunning it.
    body.remove_prefix(std::min(end + 1, body.size()));
    // Endpoints that end lines with CRLF leave a '\r' after the split on '\n'.
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines, `event:` and `id:` fields and comments such as ": keep-alive" add nothing to
    // the answer.
    if (!line.starts_with("data:")) continue;
    line.remove_prefix(5);
    // SSE allows one optional space after the colon, so "data: {...}" and "data:{...}" read alike.
    if (line.starts_with(' ')) line.remove_prefix(1);
    // Ends the read; anything after the marker is ignored.
    if (line == "[DONE]") break;
    boost::system::error_code error;
    const json::value event = json::parse(line, error);
    // One unreadable event fails the whole answer, even when earlier events held text.
    if (error || !event.is_object()) return std::string("an event that is not a JSON object");
    // An error event fails the answer even after text was streamed before it.
    if (IsError(event.get_object())) return std::string("an error event in the stream");
    collected.Add(event.get_object(), "delta");
  }
  return collected;
}

Result<Collected, std::string> ReadWhole(std::string_view body) {
  boost::system::error_code error;
  const json::value answer = json::parse(body, error);
  if (error || !answer.is_object()) return std::string("an answer that is not a JSON object");
  if (IsError(answer.get_object())) return std::string("an error object");
  Collected collected;
  collected.Add(answer.get_object(), "message");
  return collected;
}

std::string Joined(std::string base, std::string_view path) {
  while (base.ends_with('/')) base.pop_back();
  return base + std::string(path);
}

}  // namespace

ChatModel::ChatModel(const OutboundHttp& outbound, ChatModelSettings settings)
    : outbound_(outbound), settings_(std::move(settings)) {}

std::string ChatModel::WithoutKey(std::string text) const {
  const std::string& key = settings_.api_key;
  // An empty key would match at every position, so the loop below would never move on.
  if (key.empty()) return text;
  // Each search resumes at the spot of the last replacement.
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at)) {
    text.replace(at, key.size(), "[key]");
  }
  return text;
}

Result<ModelAnswer, ModelFailure> ChatModel::Ask(const std::vector<ChatMessage>& messages,
                                                 Clock::time_point deadline,
                                                 std::stop_token stop) const {
  json::array sent;
  for (const ChatMessage& message : messages) {
    sent.push_back(json::object{{"role", message.role}, {"content", message.content}});
  }
  // Streaming is always asked for; IsStream later accepts a whole answer just the same.
  json::object body{{"model", settings_.model},
                    {"messages", std::move(sent)},
                    {"max_tokens", settings_.max_answer_tokens},
                    {"stream", true}};
  // Leaves kStoringMargin before the deadline: 10 s to the deadline gives 10 − 3 = 7 s, less the
  // time already passed.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now() -
                                                                          kStoringMargin);
  // With a 20 s limit and 7 s left, the request waits 7 s; with 600 s left, the full 20 s.
  const auto timeout = std::min(settings_.time_limit, left);
  // A deadline closer than the margin fails here, without sending anything.
  if (timeout <= std::chrono::milliseconds::zero()) {
    return Failure(504, kTooSlow, "no time was left for the model");
  }

  std::string answer;
  bool too_large = false;
  OutboundRequest request{
      .url = Joined(settings_.base_url, "/chat/completions"),
      .content_type = "application/json",
      .body = json::serialize(body),
      .timeout = timeout,
      .receive =
          [&](std::string_view piece) {
            // A piece that would take the answer past 4 MiB is not kept, and returning false ends
            // the transfer.
            if (answer.size() + piece.size() > kMaxAnswerBytes) {
              too_large = true;
              return false;
            }
            answer.append(piece);
            // Returning false once the caller stops ends the transfer early.
            return !stop.stop_requested();
          },
  };
  // Both forms are accepted, since an endpoint may ignore `stream` and answer whole.
  request.headers.emplace_back("Accept", "application/json, text/event-stream");
  if (!settings_.api_key.empty()) {
    request.headers.emplace_back("Authorization", "Bearer " + settings_.api_key);
  }

  const auto started = Clock::now();
  auto response = outbound_.Post(request);
  // Checked before the response, since a stopped read can look like a failed or cut-short one.
  if (stop.stop_requested()) return Failure(503, kUnreachable, "the caller stopped waiting");
  if (!response.ok()) {
    // A transport failure counts as a timeout only when at least the whole timeout has passed
    // (504, too slow); an earlier failure is reported as unreachable (502).
    const bool late = Clock::now() - started >= timeout;
    return Failure(late ? 504 : 502, late ? kTooSlow : kUnreachable,
                   WithoutKey("model endpoint: " + response.error().message()));
  }
  // Checked only after transport errors, because ending the transfer early may itself show up as a
  // failed Post.
  if (too_large) return Failure(502, kBadAnswer, "the model's answer was larger than 4 MiB");
  const int status = response->status;
  // The detail keeps the status and the first 300 bytes of the endpoint's body. Rejected
  // credentials (401/403) become a setup problem and rate limits (429) a busy 503; any other
  // non-2xx reads as unreachable.
  if (status < 200 || status >= 300) {
    std::string detail =
        "model endpoint answered " + std::to_string(status) + ": " + answer.substr(0, kDetailBytes);
    if (status == 401 || status == 403) {
      return Failure(502, "Lumeric AI is not set up correctly on this server.",
                     WithoutKey(std::move(detail)));
    }
    if (status == 429) {
      return Failure(503, "Lumeric AI is busy right now. Please try again in a moment.",
                     WithoutKey(std::move(detail)));
    }
    return Failure(502, kUnreachable, WithoutKey(std::move(detail)));
  }

  auto read = IsStream(answer) ? ReadStream(answer) : ReadWhole(answer);
  if (!read.ok()) {
    return Failure(
        502, kBadAnswer,
        WithoutKey("model endpoint sent " + read.error() + ": " + answer.substr(0, kDetailBytes)));
  }
  // Taken by mutable reference so the strings and flags can be moved out below.
  Collected& collected = *read;
  if (!collected.refusal.empty()) collected.Flag("refusal");
  // A refusal becomes the answer text only when the model wrote no content.
  std::string text =
      collected.text.empty() ? std::move(collected.refusal) : std::move(collected.text);
  // A filtered answer with no text still gets a fixed reply, so the author sees why.
  if (text.empty() && !collected.flags.empty()) {
    text = "I can't help with that request. Let's look at another part of your story.";
  }
  // Neither text, refusal nor flag: the detail tells an empty choice from an answer with no
  // choice.
  if (text.empty()) {
    return Failure(502, kBadAnswer,
                   collected.saw_choice ? "the model's answer was empty"
                                        : "the model's answer held no choice");
  }
  return ModelAnswer{.text = std::move(text), .flags = std::move(collected.flags)};
}

}  // namespace lumeric::functions
