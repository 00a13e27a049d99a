// JSON string literals as PostgreSQL writes them in json and jsonb text, for every layer that
// writes JSON by hand. Only escapes; it does not check that the text is UTF-8 and knows nothing of
// JSON values, numbers or key order.
#pragma once

#include <string>
#include <string_view>

namespace lumeric {

// Appends `text` as a JSON string literal, quotes included: `"` and `\` are escaped, so are the
// control characters (\b \f \n \r \t by name, the rest as \u00xx with lower-case hex); every other
// byte is copied as it is.
void AppendJsonString(std::string_view text, std::string& out);

// The position of the first byte at or after `from` that a JSON string cannot hold as it is (`"`,
// `\` or a control character), or `text.size()`. Readers and writers of JSON strings copy the
// plain run before it in one piece.
std::size_t NextJsonSpecial(std::string_view text, std::size_t from);

}  // namespace lumeric
