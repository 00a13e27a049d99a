// The first stage of the REST engine: a request's form-encoded query string, `Prefer` header and
// `Accept` header become the plain data of query_request.h. Only syntax is checked here; whether a
// table, column, relationship or cast exists is decided later, against the catalogue.
// Links no database library and renders no SQL.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

#include "common/api_error.h"
#include "common/status.h"
#include "rest/query_request.h"

namespace lumeric::rest {

// How deeply select embeds and logic trees may nest, so hostile input cannot exhaust the stack.
inline constexpr int kMaxQueryNesting = 64;
// How much one request may ask for, all scopes together: filters (each logic group counting as
// one too), order terms, and select items (columns, stars and embeds).
inline constexpr size_t kMaxQueryConditions = 500;
inline constexpr size_t kMaxQueryOrderTerms = 100;
inline constexpr size_t kMaxQuerySelectItems = 1000;

// Parses `raw_query` (without the `?`, still form-encoded: `+` is a space, then `%XX` escapes).
// Parameters are split on `&`, keys repeat freely and every occurrence is kept in order.
// Reserved keys (`select`, `columns`, `on_conflict` at the top; `order`, `limit`, `offset`, `or`,
// `and`, `not.or`, `not.and` at the top or under an embed path such as `chapters.order`) fill
// their fields; a key listed in `rpc_arg_names` goes to rpc_args verbatim; any other key is a
// filter `[embed.]column[->json path]=[not.]op[(modifier)].value`.
// The result always holds the top scope (empty path). Errors are ApiError code "PGRST100":
// invalid percent-encoding, decoded text that is not UTF-8, any syntax error, nesting deeper
// than kMaxQueryNesting, more than kMaxQueryConditions, kMaxQueryOrderTerms or
// kMaxQuerySelectItems, and `select`, `columns`, `on_conflict`, `limit` or `offset` given twice
// for the same scope. Every string in a successful result is valid UTF-8.
// Does not throw (short of running out of memory).
Result<QueryRequest, ApiError> ParseQueryString(std::string_view raw_query,
                                                const std::set<std::string>& rpc_arg_names = {});

// Parses a `Prefer` header: comma-separated `name=value` tokens, spaces around them allowed.
// Tokens it does not know, or with values it does not know, are ignored; a repeated token's last
// value wins.
Preferences ParsePrefer(std::string_view header);

// Parses an `Accept` header: comma-separated media ranges, each with optional `;name=value`
// parameters. The range with the highest `q` (ties: the first listed) that the REST engine can
// produce decides; ranges with `q=0` are refused. An empty header means `*/*`. When no range can
// be produced the kind is kUnsupported and `raw` holds the header for the error message.
AcceptSpec ParseAccept(std::string_view header);

}  // namespace lumeric::rest
