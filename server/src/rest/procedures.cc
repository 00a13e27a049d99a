/*
 * Keeps a registry of procedures keyed by name and turns a call's arguments, from a JSON body or
 * from query pairs, into a Row of canonical values. Both argument paths convert declared names
 * with the store codecs and skip undeclared ones. Both then pass every given name to Complete,
 * which sets absent optional arguments to null and reports an undeclared name or a missing
 * required one as a PGRST202 not-found error naming the whole given signature.
 */
#include "rest/procedures.h"

#include <algorithm>

#include "store/json_canonical.h"
#include "store/value_codec.h"

namespace lumeric::rest {

void ProcedureRegistry::Register(Procedure procedure) {
  // The name is copied before the call because the same call moves `procedure`, and argument order
  // is not specified; registering an existing name replaces the earlier procedure.
  std::string name = procedure.name;
  procedures_.insert_or_assign(std::move(name), std::move(procedure));
}

const Procedure* ProcedureRegistry::Find(std::string_view name) const {
  const auto found = procedures_.find(name);
  return found == procedures_.end() ? nullptr : &found->second;
}

ApiError ProcedureRegistry::NotFound(std::string_view name,
                                     const std::vector<std::string>& argument_names) {
  std::string arguments;
  for (const auto& argument : argument_names) {
    if (!arguments.empty()) arguments += ", ";
    arguments += argument;
  }
  // E.g. name ping with given names p_name and p_x gives public.ping(p_name, p_x).
  const std::string signature = "public." + std::string(name) + "(" + arguments + ")";
  return {"PGRST202", "Could not find the function " + signature + " in the schema cache",
          "Searched for the function " + signature +
              " with parameters matching the given names, but no matches were found in the "
              "schema cache.",
          std::nullopt};
}

namespace {

// Checks the given names against the declared ones and fills in absent optional arguments.
Result<Row, ApiError> Complete(const Procedure& procedure, Row given,
                               const std::vector<std::string>& names) {
  // An undeclared name is checked first, and the error lists every given name, not just the
  // unknown one.
  for (const auto& name : names) {
    const bool declared =
        std::any_of(procedure.arguments.begin(), procedure.arguments.end(),
                    [&](const ProcedureArgument& argument) { return argument.name == name; });
    if (!declared) return ProcedureRegistry::NotFound(procedure.name, names);
  }
  for (const auto& argument : procedure.arguments) {
    if (given.Has(argument.name)) continue;
    // A missing required argument is reported as the same lookup failure rather than as a separate
    // error.
    if (argument.required) return ProcedureRegistry::NotFound(procedure.name, names);
    // An absent optional argument is set to null so the procedure can always look it up.
    given.Set(argument.name, std::nullopt);
  }
  return given;
}

const ProcedureArgument* Declared(const Procedure& procedure, std::string_view name) {
  for (const auto& argument : procedure.arguments) {
    if (argument.name == name) return &argument;
  }
  return nullptr;
}

}  // namespace

Result<Row, ApiError> ProcedureRegistry::ArgumentsFromBody(const Procedure& procedure,
                                                           std::string_view body) {
  // A body of only whitespace, empty included, counts as an empty object, so a procedure without
  // required arguments can be called with no body.
  const bool blank = std::all_of(body.begin(), body.end(), [](char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
  });
  const auto parsed =
      blank ? std::optional<boost::json::value>(boost::json::object()) : store::ParseJson(body);
  // Valid JSON that is not an object, such as an array, is refused too.
  if (!parsed || !parsed->is_object()) {
    return ApiError{"PGRST102", "Empty or invalid json",
                    "A procedure's arguments are a JSON object", std::nullopt};
  }
  Row given;
  std::vector<std::string> names;
  for (const auto& member : parsed->get_object()) {
    names.emplace_back(member.key());
    const ProcedureArgument* argument = Declared(procedure, member.key());
    if (argument == nullptr) continue;  // reported by Complete with every name
    if (member.value().is_null()) {
      // An explicit JSON null is stored as present, so it satisfies even a required argument,
      // since Complete checks only presence.
      given.Set(argument->name, std::nullopt);
      continue;
    }
    auto value = store::CanonicalFromJson(argument->type, member.value());
    // A conversion error on a declared argument returns at once, before Complete reports any
    // undeclared name.
    if (!value.ok()) return value.error();
    given.Set(argument->name, std::move(value).value());
  }
  return Complete(procedure, std::move(given), names);
}

Result<Row, ApiError> ProcedureRegistry::ArgumentsFromQuery(
    const Procedure& procedure, const std::vector<std::pair<std::string, std::string>>& args) {
  Row given;
  std::vector<std::string> names;
  for (const auto& [name, text] : args) {
    names.push_back(name);
    const ProcedureArgument* argument = Declared(procedure, name);
    if (argument == nullptr) continue;
    // Query values are always text, so they go through the text codec instead of the JSON one.
    auto value = store::CanonicalFromText(argument->type, text);
    if (!value.ok()) return value.error();
    given.Set(argument->name, std::move(value).value());
  }
  return Complete(procedure, std::move(given), names);
}

}  // namespace lumeric::rest
