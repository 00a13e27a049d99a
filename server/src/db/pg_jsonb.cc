/*
 * Parses JSON text into a JsonValue the way PostgreSQL's jsonb input does, writes it back in
 * jsonb's output form, and tests jsonb containment. The Parser checks UTF-8, then descends
 * recursively, turning each number into exact numeric text and sorting object keys shorter first,
 * then bytewise, with the last duplicate kept; errors carry SQLSTATE codes and the byte offset.
 * AppendJsonbText writes members in that sorted order, and JsonbTextCheck accepts only text laid
 * out as it writes it. Containment binary-searches object members, so it needs values in the order
 * the parser gives them.
 */
#include "db/pg_jsonb.h"

#include <algorithm>
#include <optional>

#include "common/json_text.h"
#include "common/utf8.h"
#include "common/utf8_code_points.h"

namespace lumeric::db::pg {
namespace {

using Kind = JsonValue::Kind;

// PostgreSQL limits the exponent of a numeric literal to this.
constexpr int kMaxExponent = 1000;
// Deeper nesting is refused, as PostgreSQL's stack check would.
constexpr int kMaxDepth = 1000;

// jsonb keeps object keys shorter first, then bytewise.
bool KeyLess(std::string_view a, std::string_view b) {
  // Shorter keys come first whatever their bytes, so "b" sorts before "aa"; only equal lengths
  // fall back to byte order.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// numeric's text of a JSON number: exact, with as many fraction digits as the literal implies
// (`1.50` stays `1.50`, `1e2` is `100`, `15e-1` is `1.5`); never a negative zero.
std::string NumericText(bool negative, const std::string& digits, int fraction_digits,
                        int exponent) {
  // shift is the power of ten applied to the digit string: for `15e-1`, digits "15", no fraction
  // digits and exponent -1 give shift -1, so one digit moves into the fraction and the result is
  // "1.5".
  const int shift = exponent - fraction_digits;
  std::string integer, fraction;
  if (shift >= 0) {
    integer = digits + std::string(static_cast<std::size_t>(shift), '0');
  } else {
    const auto scale = static_cast<std::size_t>(-shift);
    // When the scale reaches past all digits the fraction is zero-padded on the left: digits "5"
    // with scale 3 give "0.005".
    if (digits.size() <= scale) {
      integer = "0";
      fraction = std::string(scale - digits.size(), '0') + digits;
    } else {
      integer = digits.substr(0, digits.size() - scale);
      fraction = digits.substr(digits.size() - scale);
    }
  }
  // Leading zeros go but the last digit always stays, so "000" becomes "0" and "012" becomes "12".
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  // Zero is judged on all digits, fraction included, so `-0.00` prints as "0.00" with no sign.
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  return (negative && !zero ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
}

// The value of a number's text without trailing fraction zeros, so equal values compare equal.
std::string_view NumericValue(std::string_view text) {
  // Integers are returned as they are; only a fraction can carry zeros that do not change the
  // value.
  if (text.find('.') == std::string_view::npos) return text;
  // Drops trailing zeros: "1.50" becomes "1.5", and "2.00" becomes "2." before the dot itself is
  // removed below.
  text.remove_suffix(text.size() - 1 - text.find_last_not_of('0'));
  if (text.back() == '.') text.remove_suffix(1);
  return text;
}

// One Parser per text: ParseDocument walks it once with pos_ moving only forward, and a failing
// step records its error through Fail and returns false up the recursion.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<JsonValue, DbError> ParseDocument() {
    // The byte check comes first, so malformed UTF-8 is reported as 22021 before any syntax error.
    if (!IsValidUtf8(text_)) {
      return DbError{.sqlstate = "22021", .message = "invalid byte sequence for encoding \"UTF8\""};
    }
    JsonValue value;
    SkipSpace();
    if (ParseValue(value, 0)) {
      SkipSpace();
      // Text left after the value, such as `1 2` or `01`, is a syntax error at the first leftover
      // byte.
      if (pos_ == text_.size()) return value;
      Fail();
    }
    return *error_;
  }

 private:
  // Only the first call records anything, so the reported offset is where parsing first went
  // wrong, not where the recursion unwound. Returning false lets callers write `return Fail();`.
  bool Fail(std::string sqlstate = "22P02", std::string message = "") {
    if (!error_) {
      error_ = DbError{.sqlstate = std::move(sqlstate),
                       .message = message.empty() ? "invalid input syntax for type json" : message,
                       .detail = "at offset " + std::to_string(pos_)};
    }
    return false;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end is not a JSON start, so ParseValue's default sends it to ParseNumber,
  // which fails.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  bool Consume(char c) {
    if (Peek() != c || AtEnd()) return false;
    ++pos_;
    return true;
  }

  void SkipSpace() {
    while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) {
      ++pos_;
    }
  }

  bool ConsumeWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool ParseValue(JsonValue& out, int depth) {
    // Each object or array level adds one to depth, so nesting past 1000 levels fails with 54001
    // instead of recursing further.
    if (depth > kMaxDepth) return Fail("54001", "stack depth limit exceeded");
    switch (Peek()) {
      case '{':
        return ParseObject(out, depth);
      case '[':
        return ParseArray(out, depth);
      case '"':
        out.kind = Kind::kString;
        return ParseString(out.text);
      case 't':
        out.kind = Kind::kTrue;
        return ConsumeWord("true") || Fail();
      case 'f':
        out.kind = Kind::kFalse;
        return ConsumeWord("false") || Fail();
      case 'n':
        out.kind = Kind::kNull;
        return ConsumeWord("null") || Fail();
      default:
        out.kind = Kind::kNumber;
        return ParseNumber(out.text);
    }
  }

  bool ParseObject(JsonValue& out, int depth) {
    out.kind = Kind::kObject;
    ++pos_;
    SkipSpace();
    if (Consume('}')) return true;
    do {
      SkipSpace();
      JsonMember member;
      // Keys must be strings; an unquoted key, or a trailing comma before '}', fails here.
      if (Peek() != '"' || !ParseString(member.key)) return Fail();
      SkipSpace();
      if (!Consume(':')) return Fail();
      SkipSpace();
      if (!ParseValue(member.value, depth + 1)) return false;
      out.members.push_back(std::move(member));
      SkipSpace();
    } while (Consume(','));
    if (!Consume('}')) return Fail();
    // Equal keys stay in input order, so the last of each run is the one jsonb keeps.
    std::stable_sort(
        out.members.begin(), out.members.end(),
        [](const JsonMember& a, const JsonMember& b) { return KeyLess(a.key, b.key); });
    std::vector<JsonMember> unique;
    for (auto& member : out.members) {
      // Sorting put equal keys side by side, so replacing the previous member keeps the last one
      // written: {"a":1,"a":2} keeps 2.
      if (!unique.empty() && unique.back().key == member.key) unique.pop_back();
      unique.push_back(std::move(member));
    }
    out.members = std::move(unique);
    return true;
  }

  bool ParseArray(JsonValue& out, int depth) {
    out.kind = Kind::kArray;
    ++pos_;
    SkipSpace();
    if (Consume(']')) return true;
    do {
      SkipSpace();
      out.elements.emplace_back();
      if (!ParseValue(out.elements.back(), depth + 1)) return false;
      SkipSpace();
    } while (Consume(','));
    // A trailing comma such as `[1,]` fails earlier, because ']' is handed to ParseNumber as a
    // value.
    return Consume(']') || Fail();
  }

  bool ParseHex4(uint32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      // Peek's '\0' at the end also gives digit -1, so a truncated escape fails here.
      if (digit < 0 || AtEnd()) return Fail();
      unit = unit * 16 + static_cast<uint32_t>(digit);
      ++pos_;
    }
    return true;
  }

  bool ParseUnicodeEscape(std::string& out) {
    uint32_t unit = 0;
    if (!ParseHex4(unit)) return false;
    if (unit == 0) return Fail("22P05", "unsupported Unicode escape sequence");
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return Fail("22P02", "Unicode low surrogate must follow a high surrogate.");
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      uint32_t low = 0;
      if (!ConsumeWord("\\u") || !ParseHex4(low) || low < 0xDC00 || low > 0xDFFF) {
        return Fail("22P02",
                    "Unicode high surrogate must not be followed by another high "
                    "surrogate or a non-surrogate.");
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(unit, out);
    return true;
  }

  bool ParseString(std::string& out) {
    ++pos_;
    while (!AtEnd()) {
      // Copy the run up to the next quote, backslash or control character in one piece.
      const std::size_t run_from = pos_;
      pos_ = NextJsonSpecial(text_, pos_);
      out.append(text_, run_from, pos_ - run_from);
      if (AtEnd()) break;
      const char c = text_[pos_++];
      if (c == '"') return true;
      // A raw control character inside the string is refused; only escapes may produce one.
      if (static_cast<unsigned char>(c) < 0x20) return Fail();
      // The byte after the backslash picks the escape; a backslash at the very end reads as '\0'
      // and fails.
      switch (AtEnd() ? '\0' : text_[pos_++]) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u':
          if (!ParseUnicodeEscape(out)) return false;
          break;
        default:
          return Fail();
      }
    }
    // The text ended before a closing quote.
    return Fail();
  }

  bool ConsumeDigits(std::string& digits) {
    const std::size_t start = pos_;
    while (!AtEnd() && Peek() >= '0' && Peek() <= '9') digits += text_[pos_++];
    return pos_ > start;
  }

  bool ParseNumber(std::string& out) {
    const bool negative = Consume('-');
    std::string digits;
    // A leading zero is taken alone, so in `012` the "12" is left over and the document is
    // refused.
    if (Consume('0')) {
      digits = "0";
    } else if (!ConsumeDigits(digits)) {
      return Fail();
    }
    int fraction_digits = 0;
    if (Consume('.')) {
      const std::size_t before = digits.size();
      // A dot needs at least one digit after it, so `1.` fails.
      if (!ConsumeDigits(digits)) return Fail();
      fraction_digits = static_cast<int>(digits.size() - before);
    }
    int exponent = 0;
    if (Consume('e') || Consume('E')) {
      const bool negative_exponent = Consume('-');
      if (!negative_exponent) Consume('+');
      std::string exponent_digits;
      if (!ConsumeDigits(exponent_digits)) return Fail();
      // More than six exponent digits fail before std::stoi, which could not hold them all; the
      // range check below then limits the rest to plus or minus 1000.
      if (exponent_digits.size() > 6) return Fail();
      exponent = std::stoi(exponent_digits) * (negative_exponent ? -1 : 1);
      if (exponent > kMaxExponent || exponent < -kMaxExponent) return Fail();
    }
    out = NumericText(negative, digits, fraction_digits, exponent);
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::optional<DbError> error_;
};

// Writes jsonb's output form: ", " between items and ": " after each key, members in the order
// they are stored, which the parser left sorted.
void AppendJsonbText(const JsonValue& value, std::string& out) {
  switch (value.kind) {
    case Kind::kNull:
      out += "null";
      break;
    case Kind::kFalse:
      out += "false";
      break;
    case Kind::kTrue:
      out += "true";
      break;
    case Kind::kNumber:
      out += value.text;
      break;
    case Kind::kString:
      AppendJsonString(value.text, out);
      break;
    case Kind::kArray:
      out += '[';
      for (std::size_t i = 0; i < value.elements.size(); ++i) {
        if (i > 0) out += ", ";
        AppendJsonbText(value.elements[i], out);
      }
      out += ']';
      break;
    case Kind::kObject:
      out += '{';
      for (std::size_t i = 0; i < value.members.size(); ++i) {
        if (i > 0) out += ", ";
        AppendJsonString(value.members[i].key, out);
        out += ": ";
        AppendJsonbText(value.members[i].value, out);
      }
      out += '}';
      break;
  }
}

// Reads the grammar AppendJsonbText writes, and nothing else.
class JsonbTextCheck {
 public:
  explicit JsonbTextCheck(std::string_view text) : text_(text) {}

  // Accepts no whitespace but the exact ", " and ": " separators, and nothing after the value.
  bool Run() { return IsValidUtf8(text_) && Value(0) && pos_ == text_.size(); }

 private:
  // Far below the parser's limit: deeper values take the parser's path.
  static constexpr int kMaxDepth = 64;

  bool Next(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  bool IsDigit(std::size_t at) const {
    return at < text_.size() && text_[at] >= '0' && text_[at] <= '9';
  }

  bool Value(int depth) {
    if (pos_ >= text_.size()) return false;
    switch (text_[pos_]) {
      case '{':
        // A value nested deeper than 64 levels returns false here even if it is well-formed.
        return depth < kMaxDepth && Object(depth + 1);
      case '[':
        return depth < kMaxDepth && Array(depth + 1);
      case '"':
        return String(nullptr);
      case 't':
        return Next("true");
      case 'f':
        return Next("false");
      case 'n':
        return Next("null");
      default:
        return Number();
    }
  }

  bool Array(int depth) {
    ++pos_;
    if (Next("]")) return true;
    do {
      if (!Value(depth)) return false;
    } while (Next(", "));
    return Next("]");
  }

  bool Object(int depth) {
    ++pos_;
    if (Next("}")) return true;
    std::optional<std::string_view> previous;
    do {
      std::string_view key;
      // Key strings are read raw, which String allows only when they hold no escapes.
      if (pos_ >= text_.size() || text_[pos_] != '"' || !String(&key) || !Next(": ")) return false;
      // Strictly increasing: in jsonb's order and no key twice.
      if (previous && !KeyLess(*previous, key)) return false;
      previous = key;
      if (!Value(depth)) return false;
    } while (Next(", "));
    return Next("}");
  }

  // A string as AppendJsonString writes it. A key (`key` given) must hold no escape, so that its
  // text is its value and can be ordered as it stands.
  bool String(std::string_view* key) {
    const std::size_t from = ++pos_;
    for (;;) {
      pos_ = NextJsonSpecial(text_, pos_);
      if (pos_ >= text_.size()) return false;
      if (text_[pos_] == '"') {
        if (key != nullptr) *key = text_.substr(from, pos_ - from);
        ++pos_;
        return true;
      }
      // A special byte that is neither quote nor backslash is a raw control character and is
      // refused; keys refuse backslashes too.
      if (text_[pos_] != '\\' || key != nullptr || !Escape()) return false;
    }
  }

  // At a backslash: a named escape, or \u00xx (lower-case hex) for a control character that has
  // no name. Never \u0000, which jsonb refuses.
  bool Escape() {
    if (pos_ + 1 >= text_.size()) return false;
    const char name = text_[pos_ + 1];
    // Named escapes pass as they are; `\/` is not among them and is refused.
    if (std::string_view("\"\\bfnrt").find(name) != std::string_view::npos) {
      pos_ += 2;
      return true;
    }
    if (name != 'u' || text_.substr(pos_ + 2, 2) != "00" || pos_ + 6 > text_.size()) return false;
    const char high = text_[pos_ + 4];
    const char low = text_[pos_ + 5];
    if (high != '0' && high != '1') return false;
    int unit = (high - '0') * 16;
    if (low >= '0' && low <= '9') {
      unit += low - '0';
    } else if (low >= 'a' && low <= 'f') {
      unit += low - 'a' + 10;
    } else {
      return false;
    }
    if (unit == 0 ||
        std::string_view("\b\f\n\r\t").find(static_cast<char>(unit)) != std::string_view::npos) {
      return false;
    }
    pos_ += 6;
    return true;
  }

  // -?(0|[1-9][0-9]*)(.[0-9]*[1-9])?, and never -0.
  bool Number() {
    const bool negative = Next("-");
    const bool zero = Next("0");
    if (!zero) {
      if (!IsDigit(pos_)) return false;
      while (IsDigit(pos_)) ++pos_;
    }
    // Without a dot only `-0` is refused; `-0.5` goes on to the fraction.
    if (!Next(".")) return !(negative && zero);
    const std::size_t from = pos_;
    while (IsDigit(pos_)) ++pos_;
    // The fraction must be non-empty and end in a non-zero digit, so "1.5" passes and "1.50" and
    // "1." do not.
    return pos_ > from && text_[pos_ - 1] != '0';
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

bool IsContainer(const JsonValue& value) {
  return value.kind == Kind::kArray || value.kind == Kind::kObject;
}

bool ScalarEquals(const JsonValue& a, const JsonValue& b) {
  if (a.kind != b.kind) return false;
  // Numbers compare by value after dropping trailing fraction zeros, so 1.50 equals 1.5; other
  // scalars of the same kind compare their text.
  return a.kind == Kind::kNumber ? NumericValue(a.text) == NumericValue(b.text) : a.text == b.text;
}

// Containment of two containers of the same kind, below the top level (where a scalar never
// stands for a one-element array).
bool DeepContains(const JsonValue& container, const JsonValue& contained) {
  if (container.kind != contained.kind) return false;
  const auto element_contains = [](const JsonValue& have, const JsonValue& want) {
    // A nested scalar matches only an equal scalar, never a one-element array holding it, so [[1]]
    // does not contain [1].
    return IsContainer(want) ? DeepContains(have, want) : ScalarEquals(have, want);
  };
  if (container.kind == Kind::kObject) {
    return std::all_of(contained.members.begin(), contained.members.end(), [&](const auto& want) {
      const auto& members = container.members;
      // Binary search needs members in KeyLess order, which the parser's sort gives.
      auto found = std::lower_bound(members.begin(), members.end(), want.key,
                                    [](const JsonMember& member, const std::string& key) {
                                      return KeyLess(member.key, key);
                                    });
      return found != members.end() && found->key == want.key &&
             element_contains(found->value, want.value);
    });
  }
  // Arrays ignore order and count: each wanted element needs some matching element, so [1,1] is
  // contained in [1] and [2,1] in [1,2,3].
  return std::all_of(contained.elements.begin(), contained.elements.end(), [&](const auto& want) {
    return std::any_of(container.elements.begin(), container.elements.end(),
                       [&](const JsonValue& have) { return element_contains(have, want); });
  });
}

}  // namespace

Result<JsonValue, DbError> ParseJsonb(std::string_view text) {
  return Parser(text).ParseDocument();
}

std::string JsonbText(const JsonValue& value) {
  std::string out;
  AppendJsonbText(value, out);
  return out;
}

// True only for text already in JsonbText's form and at most 64 levels deep; false does not mean
// the text is invalid JSON.
bool IsJsonbText(std::string_view text) { return JsonbTextCheck(text).Run(); }

bool JsonbContains(const JsonValue& container, const JsonValue& contained) {
  // An object is only ever contained in an object, and an object contains nothing else.
  if ((container.kind == Kind::kObject) != (contained.kind == Kind::kObject)) return false;
  // Two scalars are contained exactly when they are equal; a scalar never contains a container.
  if (!IsContainer(container)) return !IsContainer(contained) && ScalarEquals(container, contained);
  // At the top level an array also contains a scalar it holds as an element.
  if (container.kind == Kind::kArray && !IsContainer(contained)) {
    // So [1,2] contains 2, though only at this top level.
    return std::any_of(container.elements.begin(), container.elements.end(),
                       [&](const JsonValue& have) { return ScalarEquals(have, contained); });
  }
  return DeepContains(container, contained);
}

}  // namespace lumeric::db::pg
