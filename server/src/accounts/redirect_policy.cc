/*
 * Decides redirects by parsing each allowed address once into scheme, host, effective port and
 * path, then parsing each requested address the same way and honouring it only when one entry
 * matches all four. Because both sides share the normalisation, letter case, dot segments and a
 * written-out default port do not change the outcome.
 */
#include "accounts/redirect_policy.h"

#include <algorithm>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <optional>
#include <utility>

namespace lumeric::accounts {

namespace {

namespace urls = boost::urls;

struct Parts {
  std::string scheme, host, port, path;
  std::string text;  // the whole normalised address
};

// The port as written, or the scheme's own, so `http://a` and `http://a:80` are one place.
std::string EffectivePort(const urls::url& url) {
  if (url.has_port()) return std::string(url.port());
  if (url.scheme_id() == urls::scheme::http) return "80";
  if (url.scheme_id() == urls::scheme::https) return "443";
  return "";
}

std::optional<Parts> Parse(std::string_view text) {
  auto parsed = urls::parse_uri(text);
  // Addresses with user information or without an authority are refused here, so relative paths
  // and `javascript:` addresses never reach the comparison.
  if (!parsed || parsed->has_userinfo() || !parsed->has_authority()) return std::nullopt;
  urls::url url(*parsed);
  url.normalize();
  std::string path(url.encoded_path());
  if (path.empty()) path = "/";
  return Parts{.scheme = std::string(url.scheme()),
               .host = std::string(url.encoded_host()),
               .port = EffectivePort(url),
               .path = std::move(path),
               .text = std::string(url.buffer())};
}

bool PathUnder(std::string_view path, std::string_view prefix) {
  if (prefix.ends_with('/')) return path.starts_with(prefix);
  // Without a trailing slash the prefix must end on a segment boundary: allowed `/app` with
  // `/application` fails because the character after the prefix is `l`, not `/`.
  return path == prefix || (path.starts_with(prefix) && path[prefix.size()] == '/');
}

}  // namespace

RedirectPolicy::RedirectPolicy(const std::vector<std::string>& allowed, std::string fallback)
    : fallback_(std::move(fallback)) {
  for (const std::string& address : allowed) {
    if (std::optional<Parts> parts = Parse(address)) {
      allowed_.push_back({parts->scheme, parts->host, parts->port, parts->path});
    }
  }
}

std::string RedirectPolicy::Resolve(std::string_view requested) const {
  const std::optional<Parts> parts = Parse(requested);
  if (!parts) return fallback_;
  const bool allowed = std::any_of(allowed_.begin(), allowed_.end(), [&](const Allowed& entry) {
    return entry.scheme == parts->scheme && entry.host == parts->host &&
           entry.port == parts->port && PathUnder(parts->path, entry.path);
  });
  // The answer is the normalised text, not the string the caller passed.
  return allowed ? parts->text : fallback_;
}

}  // namespace lumeric::accounts
