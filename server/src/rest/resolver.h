// The second stage of the REST engine: a parsed request (query_request.h) and the table it names
// become a resolved tree (resolved_query.h). Checks every name against the catalogue and every
// filter operand against its column type before any SQL exists. Knows nothing of SQL, engines
// or access rules beyond which tables a request may reach at all.
#pragma once

#include <functional>
#include <string_view>

#include "common/api_error.h"
#include "common/status.h"
#include "rest/query_request.h"
#include "rest/resolved_query.h"
#include "schema/catalogue.h"

namespace lumeric::rest {

// Whether a request may name a table at all (exposed and governed by an access rule). Tables it
// refuses behave as if they did not exist.
using TableGate = std::function<bool(const schema::Table&)>;

// The table of `/rest/v1/<name>`. Error: PGRST205 (unknown or refused by the gate).
Result<const schema::Table*, ApiError> ResolveTable(const schema::Catalogue& catalogue,
                                                    std::string_view name, const TableGate& gate);

// The select tree, filters, order and paging of `request` over `table`. Errors: 42703 unknown
// column (in select, filters or order); PGRST200/PGRST201 relationships (also for tables the
// gate refuses); PGRST108 a filter, order or limit addressed to a path that names no embed;
// PGRST118 ordering by a to-many embed; PGRST100 an `is` operand other than
// null/true/false/unknown; 22P02/22003 operands that do not fit the column's type; 42883 and
// 42804 operators that do not apply to the column's type; PGRST127 operators with no meaning on
// both engines (ranges, full-text search); 42704 an unknown cast.
Result<ResolvedNode, ApiError> ResolveQuery(const schema::Catalogue& catalogue,
                                            const schema::Table& table, const QueryRequest& request,
                                            const TableGate& gate);

// A column of `table`. Error: 42703 `column <table>.<name> does not exist`.
Result<const schema::Column*, ApiError> ResolveColumn(const schema::Table& table,
                                                      std::string_view name);

}  // namespace lumeric::rest
