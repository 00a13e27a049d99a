// One table row as the write path holds it: text cells by column name (canonical text, or the
// text form the engine returned), absent cells distinct from SQL NULL. Knows nothing of where
// the row came from or where it goes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lumeric::store {

class Row {
 public:
  using Cell = std::optional<std::string>;

  void Set(std::string_view column, Cell value) {
    cells_.insert_or_assign(std::string(column), std::move(value));
  }
  void Erase(std::string_view column) {
    if (const auto found = cells_.find(column); found != cells_.end()) cells_.erase(found);
  }
  bool Has(std::string_view column) const { return cells_.find(column) != cells_.end(); }
  // The cell, or null when the row has no such cell.
  const Cell& Get(std::string_view column) const {
    static const Cell kNull;
    const auto found = cells_.find(column);
    return found == cells_.end() ? kNull : found->second;
  }
  // The cell's text; empty for null or absent.
  std::string_view Text(std::string_view column) const {
    const Cell& cell = Get(column);
    return cell ? std::string_view(*cell) : std::string_view();
  }
  bool IsNull(std::string_view column) const { return !Get(column).has_value(); }

  const std::map<std::string, Cell, std::less<>>& cells() const { return cells_; }

 private:
  std::map<std::string, Cell, std::less<>> cells_;
};

}  // namespace lumeric::store
