/*
 * Gives the parameter marker for `index`: "$3" on PostgreSQL, "?3" otherwise.
 */
#include "db/database.h"

namespace lumeric::db {

std::string Placeholder(Engine engine, int index) {
  return (engine == Engine::kPostgres ? "$" : "?") + std::to_string(index);
}

}  // namespace lumeric::db
