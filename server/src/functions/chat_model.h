// The AI model behind the writing coach: an OpenAI-compatible chat-completions endpoint of the
// server's settings (a hosted provider, or a model served on the author's own machine). Owns one
// exchange with it: the request, reading its answer whole or streamed, the endpoint's refusals
// and flags, and failures worded for the author. What is asked is coach_prompt.h's.
#pragma once

#include <chrono>
#include <stop_token>
#include <string>
#include <vector>

#include "common/status.h"
#include "functions/outbound_http.h"

namespace lumeric::functions {

struct ChatModelSettings {
  std::string base_url;  // up to and without `/chat/completions`; empty: no model is set up
  std::string model;
  std::string api_key;  // sent as a bearer token; empty for endpoints without keys
  std::chrono::milliseconds time_limit{60000};
  int max_answer_tokens = 1500;

  bool configured() const { return !base_url.empty(); }
};

struct ChatMessage {
  std::string role;  // system, user or assistant
  std::string content;

  bool operator==(const ChatMessage&) const = default;
};

struct ModelAnswer {
  std::string text;
  // Why the endpoint refused or flagged the answer (e.g. "refusal", "content_filter"); empty
  // when it did neither.
  std::vector<std::string> flags;
};

// A failed exchange: `message` for the author, `detail` for the server's records. Neither ever
// holds the key.
struct ModelFailure {
  int status = 502;
  std::string message;
  std::string detail;
};

class ChatModel {
 public:
  // `outbound` must outlive the model.
  ChatModel(const OutboundHttp& outbound, ChatModelSettings settings);

  const ChatModelSettings& settings() const { return settings_; }

  // The endpoint's answer to `messages`, asked to stream; an endpoint that answers whole is read
  // the same. Waits at most the time limit, and never past `deadline`; gives up once `stop` is
  // asked. Blocking; thread-safe.
  Result<ModelAnswer, ModelFailure> Ask(const std::vector<ChatMessage>& messages,
                                        std::chrono::steady_clock::time_point deadline,
                                        std::stop_token stop) const;

 private:
  // `text` with every occurrence of the key taken out.
  std::string WithoutKey(std::string text) const;

  const OutboundHttp& outbound_;
  ChatModelSettings settings_;
};

}  // namespace lumeric::functions
