// libFuzzer target for the REST query parser (rest/query_parser.h). The oracle: parsing never
// crashes, hangs or throws, and what it returns (the request, or the error) holds only valid
// UTF-8, because all of it ends up in JSON. Also replayed over the stored corpus by CTest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "common/utf8.h"
#include "rest/query_parser.h"

namespace lumeric::rest {
namespace {

// Walks every string of a parse result.
class Utf8Audit {
 public:
  bool ok() const { return ok_; }

  void Check(const QueryRequest& request) {
    if (request.select) CheckAll(*request.select);
    for (const auto& [path, scope] : request.scopes) {
      CheckAll(path);
      CheckAll(scope.conditions);
      CheckAll(scope.order);
    }
    if (request.columns) CheckAll(*request.columns);
    if (request.on_conflict) CheckAll(*request.on_conflict);
    for (const auto& [name, value] : request.rpc_args) {
      Check(name);
      Check(value);
    }
  }

  void Check(const ApiError& error) {
    Check(error.code);
    Check(error.message);
    Check(error.details);
    Check(error.hint);
  }

 private:
  template <typename T>
  void CheckAll(const std::vector<T>& items) {
    for (const auto& item : items) Check(item);
  }

  void Check(const std::string& text) { ok_ = ok_ && IsValidUtf8(text); }
  void Check(const std::optional<std::string>& text) {
    if (text) Check(*text);
  }
  void Check(const FieldRef& field) {
    Check(field.column);
    for (const auto& step : field.json_path) Check(step.key);
  }
  void Check(const SelectStar&) {}
  void Check(const SelectColumn& column) {
    Check(column.alias);
    Check(column.field);
    Check(column.cast);
  }
  void Check(const SelectEmbed& embed) {
    Check(embed.alias);
    Check(embed.relation);
    Check(embed.hint);
    CheckAll(embed.children);
  }
  void Check(const SelectItem& item) {
    std::visit([this](const auto& node) { Check(node); }, item.node);
  }
  void Check(const Filter& filter) {
    Check(filter.field);
    Check(filter.fts_config);
    Check(filter.value);
    CheckAll(filter.list);
  }
  void Check(const LogicTree& tree) { CheckAll(tree.children); }
  void Check(const Condition& condition) {
    std::visit([this](const auto& node) { Check(node); }, condition.node);
  }
  void Check(const OrderTerm& term) {
    Check(term.relation);
    Check(term.field);
  }

  bool ok_ = true;
};

}  // namespace
}  // namespace lumeric::rest

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lumeric::rest;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::set<std::string> kRpcArgNames = {"arg", "n"};

  const auto request = ParseQueryString(input, kRpcArgNames);
  Utf8Audit audit;
  if (request.ok()) {
    audit.Check(*request);
  } else {
    audit.Check(request.error());
    if (request.error().code != "PGRST100") std::abort();
  }
  if (!audit.ok()) std::abort();

  // The header parsers have no oracle beyond not crashing or hanging.
  (void)ParsePrefer(input);
  (void)ParseAccept(input);
  return 0;
}
