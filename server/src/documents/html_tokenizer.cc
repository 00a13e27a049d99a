/*
 * Turns the section editor's HTML into a flat list of tokens in one forward pass. Tokenizer::Run
 * looks for each `<` and hands the text before it to Text, which decodes references and merges it
 * with any previous text token. Markup then reads a comment, declaration or tag at that point.
 * Attributes reads up to the closing `>`, and SkipRawText jumps over script and style content. All
 * of them advance the shared cursor `at_`. When Markup returns false, Run emits a literal `<` and
 * moves one byte on, so each loop iteration makes progress. DecodeCharacterReferences serves both
 * text and attribute values.
 */
#include "documents/html_tokenizer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "common/utf8_code_points.h"

namespace lumeric::documents {

namespace {

struct NamedReference {
  std::string_view name;
  uint32_t code_point;
};

// The references editors and word processors actually emit; anything rarer stays as written.
constexpr std::array<NamedReference, 22> kNamedReferences = {{
    {"amp", U'&'},     {"lt", U'<'},      {"gt", U'>'},       {"quot", U'"'},    {"apos", U'\''},
    {"nbsp", 0xA0},    {"shy", 0xAD},     {"copy", 0xA9},     {"reg", 0xAE},     {"trade", 0x2122},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"laquo", 0xAB},    {"raquo", 0xBB},   {"bull", 0x2022},
    {"middot", 0xB7},  {"deg", 0xB0},
}};

constexpr uint32_t kReplacementCharacter = 0xFFFD;

// These are HTML's five whitespace characters; a vertical tab is not among them, so it counts as
// part of a name or value.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Reads `&...;` at `text[at]`; on success appends the character and returns the length read.
size_t DecodeReferenceAt(std::string_view text, size_t at, std::string& out) {
  const size_t semicolon = text.find(';', at + 1);
  // A `;` more than 32 bytes past the `&`, or no `;` at all, means there is no reference here;
  // returning 0 makes the caller copy the `&` as plain text.
  if (semicolon == std::string_view::npos || semicolon - at > 32) return 0;
  const std::string_view body = text.substr(at + 1, semicolon - at - 1);
  // A numeric reference needs `#` plus at least one more character; a bare `&#;` falls through to
  // the named lookup and is kept as written.
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // An empty or partly numeric body (`&#12a;`) returns 0 and stays as written, unless from_chars
    // reported overflow; then 0x110000 pushes it to U+FFFD below.
    if (digits.empty() || end != digits.data() + digits.size()) {
      if (error != std::errc::result_out_of_range) return 0;
      value = 0x110000;
    }
    // Zero, values above U+10FFFF and surrogates D800–DFFF still consume the reference but give
    // U+FFFD. For example, `&#xD800;` appends U+FFFD and returns 8.
    const bool valid = value != 0 && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
    AppendUtf8(valid ? value : kReplacementCharacter, out);
    return semicolon - at + 1;
  }
  // Names match case-sensitively against the table, so `&AMP;` is left as written.
  for (const NamedReference& named : kNamedReferences) {
    if (named.name == body) {
      AppendUtf8(named.code_point, out);
      return semicolon - at + 1;
    }
  }
  return 0;
}

// Single use: Run is callable only on an rvalue and moves `tokens_` out.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view html) : html_(html) {}

  std::vector<HtmlToken> Run() && {
    while (at_ < html_.size()) {
      const size_t open = html_.find('<', at_);
      if (open == std::string_view::npos) {
        Text(html_.substr(at_));
        break;
      }
      Text(html_.substr(at_, open - at_));
      at_ = open;
      // A `<` that starts no markup (`a < b`) becomes text. Because Text merges, `a < b` ends up
      // as one text token.
      if (!Markup()) {
        Text("<");
        at_ = open + 1;
      }
    }
    return std::move(tokens_);
  }

 private:
  // Decoding before merging keeps text split by skipped markup in one token. For example,
  // `a<!--x-->b` gives the single text "ab".
  void Text(std::string_view raw) {
    if (raw.empty()) return;
    std::string decoded = DecodeCharacterReferences(raw);
    if (!tokens_.empty() && tokens_.back().kind == HtmlTokenKind::kText) {
      tokens_.back().text += decoded;
    } else {
      tokens_.push_back({.kind = HtmlTokenKind::kText, .text = std::move(decoded)});
    }
  }

  // Reads the markup at `<`; false when it is no markup at all (a lone `<` in text).
  bool Markup() {
    const std::string_view rest = html_.substr(at_);
    if (rest.starts_with("<!--")) {
      const size_t end = html_.find("-->", at_ + 4);
      // An unterminated comment swallows the rest of the input.
      at_ = end == std::string_view::npos ? html_.size() : end + 3;
      return true;
    }
    // Doctypes, `<![CDATA[`-style declarations and processing instructions are dropped up to their
    // first `>`.
    if (rest.starts_with("<!") || rest.starts_with("<?")) {
      const size_t end = html_.find('>', at_);
      at_ = end == std::string_view::npos ? html_.size() : end + 1;
      return true;
    }
    const bool closing = rest.starts_with("</");
    size_t cursor = at_ + (closing ? 2 : 1);
    const size_t name_start = cursor;
    // The name must start with a letter; `<3` or `</ ` returns false, and the `<` becomes text.
    if (cursor >= html_.size() || !std::isalpha(static_cast<unsigned char>(html_[cursor]))) {
      return false;
    }
    // Names are alphanumeric only. `<h1>` reads "h1", while `<my-tag>` reads "my" and leaves
    // "-tag" to Attributes as an attribute with an empty value.
    while (cursor < html_.size() && std::isalnum(static_cast<unsigned char>(html_[cursor]))) {
      ++cursor;
    }
    HtmlToken tag{.kind = closing ? HtmlTokenKind::kEndTag : HtmlTokenKind::kStartTag,
                  .text = AsciiLowercase(html_.substr(name_start, cursor - name_start))};
    cursor = Attributes(cursor, tag);
    at_ = cursor;
    // For a script or style start tag, neither the tag, its content nor its end tag becomes a
    // token. A self-closing `<script/>` is kept as an ordinary start tag.
    const bool raw_text = tag.kind == HtmlTokenKind::kStartTag &&
                          (tag.text == "script" || tag.text == "style") && !tag.self_closing;
    if (raw_text) {
      SkipRawText(tag.text);
      return true;
    }
    tokens_.push_back(std::move(tag));
    return true;
  }

  // Reads attributes up to and past the closing `>`; returns where reading stopped.
  size_t Attributes(size_t cursor, HtmlToken& tag) {
    while (cursor < html_.size()) {
      const char c = html_[cursor];
      // Returns just past `>`. Input that ends first returns html_.size().
      if (c == '>') return cursor + 1;
      if (IsSpace(c)) {
        ++cursor;
        continue;
      }
      if (c == '/') {
        // A `/` marks the tag self-closing only when `>` follows it directly; any other `/` is
        // skipped.
        tag.self_closing = cursor + 1 < html_.size() && html_[cursor + 1] == '>';
        ++cursor;
        continue;
      }
      const size_t name_start = cursor;
      while (cursor < html_.size() && !IsSpace(html_[cursor]) && html_[cursor] != '=' &&
             html_[cursor] != '>' && html_[cursor] != '/') {
        ++cursor;
      }
      std::string name = AsciiLowercase(html_.substr(name_start, cursor - name_start));
      while (cursor < html_.size() && IsSpace(html_[cursor])) ++cursor;
      std::string value;
      // Without `=` the value stays empty, so `<input disabled>` gives ("disabled", "").
      if (cursor < html_.size() && html_[cursor] == '=') {
        ++cursor;
        while (cursor < html_.size() && IsSpace(html_[cursor])) ++cursor;
        size_t value_end = 0;
        if (cursor < html_.size() && (html_[cursor] == '"' || html_[cursor] == '\'')) {
          const size_t close = html_.find(html_[cursor], cursor + 1);
          // An unclosed quote runs the value to the end of input; the min keeps the cursor from
          // passing html_.size().
          value_end = close == std::string_view::npos ? html_.size() : close;
          value = DecodeCharacterReferences(html_.substr(cursor + 1, value_end - cursor - 1));
          cursor = std::min(value_end + 1, html_.size());
        } else {
          // An unquoted value ends only at whitespace or `>`, so `<a href=x/>` gives href "x/" and
          // is not self-closing.
          value_end = cursor;
          while (value_end < html_.size() && !IsSpace(html_[value_end]) &&
                 html_[value_end] != '>') {
            ++value_end;
          }
          value = DecodeCharacterReferences(html_.substr(cursor, value_end - cursor));
          cursor = value_end;
        }
      }
      // A stray `=` (`<p ="x">`) reads a value with no name, which is dropped. Repeated names are
      // all kept, in order.
      if (!name.empty()) tag.attributes.emplace_back(std::move(name), std::move(value));
    }
    return cursor;
  }

  void SkipRawText(const std::string& name) {
    // Lower-casing the rest lets `</SCRIPT>` match. ASCII lower-casing keeps byte lengths, so
    // `end` is also an offset into html_.
    const std::string lower_rest = AsciiLowercase(html_.substr(at_));
    const size_t end = lower_rest.find("</" + name);
    // Without a closing tag, everything after the start tag is dropped.
    if (end == std::string::npos) {
      at_ = html_.size();
      return;
    }
    const size_t close = html_.find('>', at_ + end);
    at_ = close == std::string_view::npos ? html_.size() : close + 1;
  }

  std::string_view html_;
  // This is the read position, shared by Run, Markup and SkipRawText; only Attributes works on a
  // local copy and returns it.
  size_t at_ = 0;
  std::vector<HtmlToken> tokens_;
};

}  // namespace

std::string AsciiLowercase(std::string_view text) {
  std::string lower(text);
  // Each char is passed through unsigned char, so bytes above 0x7F never reach tolower as negative
  // values.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string DecodeCharacterReferences(std::string_view text) {
  std::string out;
  // A decoded reference is never longer than its source (`&#0;` is 4 bytes and gives 3), so the
  // output stays within this reservation.
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    // An `&` that starts no readable reference is copied as a single byte by the line below.
    if (text[at] == '&') {
      if (const size_t read = DecodeReferenceAt(text, at, out); read > 0) {
        at += read;
        continue;
      }
    }
    out += text[at++];
  }
  return out;
}

// The temporary Tokenizer is what lets the rvalue-qualified Run be called.
std::vector<HtmlToken> TokenizeHtml(std::string_view html) { return Tokenizer(html).Run(); }

}  // namespace lumeric::documents
