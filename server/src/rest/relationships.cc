/*
 * Finds the relationship for embedding one table under another. FindRelationship looks up the
 * target, gathers candidates from foreign keys in both directions, keeps those the optional hint
 * allows, and returns the only one or an error. A key on the parent gives a to-one candidate and a
 * key on the child gives a to-many candidate. NoRelationship builds the PGRST200 error, and
 * Describe formats each candidate for the PGRST201 details.
 */
#include "rest/relationships.h"

#include <vector>

namespace lumeric::rest {
namespace {

// With no hint every key matches; with a hint, a key matches if the hint equals either its
// constraint name or its key column.
bool MatchesHint(const schema::ForeignKey& key, const std::optional<std::string>& hint) {
  return !hint || *hint == key.name || *hint == key.column;
}

}  // namespace

ApiError NoRelationship(std::string_view parent, std::string_view target,
                        const std::optional<std::string>& hint) {
  std::string details = "Searched for a foreign key relationship between '" + std::string(parent) +
                        "' and '" + std::string(target) + "'";
  if (hint) details += " using the hint '" + *hint + "'";
  details += " in the schema 'public', but no matches were found.";
  // No hint text is attached to PGRST200, unlike PGRST201.
  return {"PGRST200",
          "Could not find a relationship between '" + std::string(parent) + "' and '" +
              std::string(target) + "' in the schema cache",
          details, std::nullopt};
}

namespace {

// The table named first is the one holding the key column, which is the parent for to-one and the
// child for to-many, so the text reads e.g. "many-to-one relationship 'k' using chapters(book_id)
// and books(…)".
std::string Describe(const Relationship& r) {
  const bool to_one = r.to_one();
  const std::string& holder = to_one ? r.parent->name : r.child->name;
  const std::string& referenced = to_one ? r.child->name : r.parent->name;
  return std::string(to_one ? "many-to-one" : "one-to-many") + " relationship '" +
         r.foreign_key->name + "' using " + holder + "(" + r.foreign_key->column + ") and " +
         referenced + "(" + r.foreign_key->ref_column + ")";
}

}  // namespace

Result<Relationship, ApiError> FindRelationship(const schema::Catalogue& catalogue,
                                                const schema::Table& parent,
                                                std::string_view target,
                                                const std::optional<std::string>& hint) {
  const schema::Table* child = catalogue.FindTable(target);
  // An unexposed table gets the same error as a missing one, so its existence is not revealed.
  if (child == nullptr || !child->exposed) return NoRelationship(parent.name, target, hint);

  std::vector<Relationship> candidates;
  // Keys the parent holds that point at the target give to-one candidates, joined on parent.column
  // = child.ref_column.
  for (const auto& key : parent.foreign_keys) {
    if (key.ref_table == child->name && MatchesHint(key, hint)) {
      candidates.push_back(
          {Relationship::Cardinality::kToOne, &parent, child, &key, key.column, key.ref_column});
    }
  }
  // When parent and child are the same table, every matching key is found by both loops, giving
  // one to-one and one to-many candidate.
  for (const auto& key : child->foreign_keys) {
    if (key.ref_table == parent.name && MatchesHint(key, hint)) {
      candidates.push_back(
          {Relationship::Cardinality::kToMany, &parent, child, &key, key.ref_column, key.column});
    }
  }
  if (candidates.empty()) return NoRelationship(parent.name, target, hint);
  if (candidates.size() == 1) return candidates.front();

  std::string details;
  std::string choices;
  // Each candidate adds one entry to the details, separated by "; ", and one 'child!constraint'
  // choice to the hint, separated by ", ".
  for (const auto& candidate : candidates) {
    if (!details.empty()) details += "; ";
    details += Describe(candidate);
    if (!choices.empty()) choices += ", ";
    choices += "'" + child->name + "!" + candidate.foreign_key->name + "'";
  }
  return ApiError{"PGRST201",
                  "Could not embed because more than one relationship was found for '" +
                      parent.name + "' and '" + child->name + "'",
                  details,
                  "Try changing '" + child->name + "' to one of the following: " + choices +
                      ". Find the desired relationship in the 'details' key."};
}

}  // namespace lumeric::rest
