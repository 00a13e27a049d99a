/*
 * Reads section HTML into document blocks in a single pass. TokenizeHtml yields text, start-tag
 * and end-tag tokens, and SectionHtmlReader passes each one to AppendText, Start or End. Block
 * tags close the open block and open a new one; inline tags push a style onto a stack, and the top
 * of that stack styles new text. Neighbouring text with an equal style merges into one run.
 * FinishBlock trims whitespace, applies any pending alignment and settles the direction before
 * storing a block, and it drops blocks left with no text. BlocksFromText instead splits plain text
 * at blank lines.
 */
#include "documents/section_html.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "common/utf8_code_points.h"
#include "documents/html_tokenizer.h"

namespace lumeric::documents {

namespace {

// The whitespace set that AppendText collapses: any run of these characters becomes a single
// space.
bool IsCollapsibleSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\n\r\f");
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(" \t\n\r\f");
  return std::string(text.substr(first, last - first + 1));
}

// Returns the first attribute with exactly this name, or null when there is none. The pointer
// refers into `tag` and is valid only as long as `tag` is.
const std::string* Attribute(const HtmlToken& tag, std::string_view name) {
  for (const auto& [key, value] : tag.attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

// The value of `property` in an inline style attribute, lower-cased and trimmed.
std::optional<std::string> StyleProperty(const HtmlToken& tag, std::string_view property) {
  const std::string* style = Attribute(tag, "style");
  if (style == nullptr) return std::nullopt;
  // Declarations are split at ';', and only the name is matched, after lowercasing. For example,
  // "Color: Red; text-align:center" asked for "color" gives "red". A declaration without ':' is
  // skipped, and the first match wins.
  size_t at = 0;
  while (at < style->size()) {
    size_t end = style->find(';', at);
    if (end == std::string::npos) end = style->size();
    const std::string_view declaration = std::string_view(*style).substr(at, end - at);
    const size_t colon = declaration.find(':');
    if (colon != std::string_view::npos &&
        AsciiLowercase(Trim(declaration.substr(0, colon))) == property) {
      return AsciiLowercase(Trim(declaration.substr(colon + 1)));
    }
    // end + 1 steps past the ';'. When end equals the size, this goes past the size and ends the
    // loop.
    at = end + 1;
  }
  return std::nullopt;
}

std::string HexColor(unsigned r, unsigned g, unsigned b) {
  std::array<char, 7> hex{};
  // Masking keeps each channel to two hex digits, so six characters plus the terminator fit the
  // seven-byte buffer.
  std::snprintf(hex.data(), hex.size(), "%02X%02X%02X", r & 0xFF, g & 0xFF, b & 0xFF);
  return hex.data();
}

// "RRGGBB" of a CSS colour written as #rgb, #rrggbb or rgb()/rgba(); empty for anything else.
std::string ParseColor(std::string_view css) {
  auto hex_digits = [](std::string_view digits) {
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
      return std::isxdigit(static_cast<unsigned char>(c));
    });
  };
  if (css.starts_with('#')) {
    const std::string_view digits = css.substr(1);
    if (!hex_digits(digits)) return "";
    auto channel = [&](size_t i, size_t width) {
      const std::string pair =
          width == 1 ? std::string(2, digits[i]) : std::string(digits.substr(i, 2));
      return static_cast<unsigned>(std::stoul(pair, nullptr, 16));
    };
    if (digits.size() == 6) return HexColor(channel(0, 2), channel(2, 2), channel(4, 2));
    if (digits.size() == 3) return HexColor(channel(0, 1), channel(1, 1), channel(2, 1));
    // Any other digit count, such as the four digits of #rgba, gives an empty result.
    return "";
  }
  // This covers both rgb( and rgba(. Only the first three numbers are read, so an alpha value is
  // ignored.
  if (!css.starts_with("rgb")) return "";
  const size_t open = css.find('(');
  const size_t close = css.find(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return "";
  std::array<unsigned, 3> channels{};
  std::string_view rest = css.substr(open + 1, close - open - 1);
  for (unsigned& channel : channels) {
    // Spaces and commas before each number are skipped. For "1, 2, 255" the channels are 1, 2 and
    // 255, and HexColor gives 0102FF. A '%' or '.' after the first or second number is not
    // skipped, so the next from_chars fails and the colour is rejected.
    rest = rest.substr(std::min(rest.find_first_not_of(" ,"), rest.size()));
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), channel);
    // A value above 255 is rejected rather than masked.
    if (error != std::errc() || channel > 255) return "";
    rest = rest.substr(static_cast<size_t>(end - rest.data()));
  }
  return HexColor(channels[0], channels[1], channels[2]);
}

// Maps CSS text-align keywords to alignments. An unknown keyword gives nullopt, which OpenBlock
// turns into kDefault.
std::optional<Alignment> ParseAlignment(std::string_view css) {
  if (css == "left" || css == "start") return Alignment::kStart;
  if (css == "center") return Alignment::kCenter;
  if (css == "right" || css == "end") return Alignment::kEnd;
  if (css == "justify") return Alignment::kJustify;
  return std::nullopt;
}

// Classifies a code point by fixed ranges: the first set counts as right-to-left, the second as
// left-to-right. The second set leaves out U+00D7 (×) and U+00F7 (÷). Digits, punctuation, spaces
// and anything else outside both sets give nullopt.
std::optional<Direction> StrongDirection(uint32_t c) {
  const bool right_to_left = (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
                             (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
                             (c >= 0x1E800 && c <= 0x1EFFF);
  if (right_to_left) return Direction::kRightToLeft;
  const bool left_to_right = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                             (c >= 0x00C0 && c <= 0x058F && c != 0xD7 && c != 0xF7) ||
                             (c >= 0x0900 && c <= 0x1FFF) || (c >= 0x3040 && c <= 0x9FFF) ||
                             (c >= 0xAC00 && c <= 0xD7AF);
  if (left_to_right) return Direction::kLeftToRight;
  return std::nullopt;
}

// Walks every run's code points and returns the direction of the first one that has a direction.
// Undecodable bytes are skipped one byte at a time. With no such character, as in "«1»" alone, the
// result is left-to-right; in "«1» hello" the 'h' decides.
Direction FirstStrongDirection(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    size_t at = 0;
    while (at < run.text.size()) {
      uint32_t code_point = 0;
      const size_t length = DecodeUtf8(run.text, at, code_point);
      if (length == 0) {
        ++at;
        continue;
      }
      if (auto direction = StrongDirection(code_point)) return *direction;
      at += length;
    }
  }
  return Direction::kLeftToRight;
}

// An inline element that is still open. Its tag is used to match the end tag, and its style is the
// complete style of the text inside it, including what it inherited.
struct OpenInline {
  std::string tag;
  TextStyle style;
};

// Ids count lists in the order they open across the whole section. Two separate <ol> elements
// therefore get different ids and are numbered separately.
struct OpenList {
  bool numbered = false;
  int id = 0;
};

class SectionHtmlReader {
 public:
  // The reader can be used once, since blocks_ is moved out at the end. The final FinishBlock
  // stores a block still open when the input ends, as in "<p>plain".
  std::vector<Block> Read(std::string_view html) && {
    for (const HtmlToken& token : TokenizeHtml(html)) {
      switch (token.kind) {
        case HtmlTokenKind::kText:
          AppendText(token.text);
          break;
        case HtmlTokenKind::kStartTag:
          Start(token);
          break;
        case HtmlTokenKind::kEndTag:
          End(token.text);
          break;
      }
    }
    FinishBlock();
    return std::move(blocks_);
  }

 private:
  void Start(const HtmlToken& tag) {
    const std::string& name = tag.text;
    if (name == "p" || name == "h1" || name == "h2" || name == "h3") {
      FinishBlock();
      // For h1 to h3 the level is the digit after 'h'; p gives level 0, a paragraph.
      OpenBlock(name[0] == 'h' ? name[1] - '0' : 0, tag);
    } else if (name == "li") {
      FinishBlock();
      // The first block of a new item gets a plain ListMark; later blocks in the same item become
      // continuations.
      item_has_block_ = false;
      in_item_ = true;
    } else if (name == "ul" || name == "ol") {
      FinishBlock();
      lists_.push_back({.numbered = name == "ol", .id = next_list_id_++});
      // Text inside a list before its first <li> gets no list mark.
      in_item_ = false;
    } else if (name == "blockquote") {
      FinishBlock();
      // Quote depth is a counter, so nested blockquotes stay quoted until every one of them has
      // closed.
      ++quote_depth_;
    } else if (name == "hr") {
      FinishBlock();
      // A scene break is stored directly and never passes through FinishBlock, so it is not
      // dropped for having no runs.
      blocks_.push_back({.kind = BlockKind::kSceneBreak});
    } else if (name == "br") {
      // A break outside any block opens a paragraph so that the newline has somewhere to go. The
      // newline takes the current inline style.
      if (!current_) OpenBlock(0, tag);
      Append("\n", Style());
    } else {
      StartInline(tag);
    }
  }

  void StartInline(const HtmlToken& tag) {
    const std::string& name = tag.text;
    TextStyle style = Style();
    if (name == "strong" || name == "b") {
      style.bold = true;
    } else if (name == "em" || name == "i") {
      style.italic = true;
    } else if (name == "u" || name == "ins") {
      style.underline = true;
    } else if (name == "s" || name == "strike" || name == "del") {
      style.strike = true;
    } else if (name == "sub") {
      style.position = VerticalPosition::kSubscript;
    } else if (name == "sup") {
      style.position = VerticalPosition::kSuperscript;
    } else if (name != "span" || tag.self_closing) {
      return;  // unknown tags give only their text
    }
    // Colour and alignment are read from every mark tag here, not only from span. A colour that
    // fails to parse keeps the inherited colour.
    if (auto color = StyleProperty(tag, "color")) {
      if (std::string parsed = ParseColor(*color); !parsed.empty()) style.color = parsed;
    }
    // Alignment from an inline element waits until the block finishes and applies only if the
    // block set none of its own. An unknown value clears any alignment already pending.
    if (auto align = StyleProperty(tag, "text-align")) pending_alignment_ = ParseAlignment(*align);
    // A self-closing mark pushes nothing, so it styles no text.
    if (!tag.self_closing) inlines_.push_back({.tag = name, .style = style});
  }

  void End(const std::string& name) {
    if (name == "p" || name == "h1" || name == "h2" || name == "h3") {
      FinishBlock();
    } else if (name == "li") {
      FinishBlock();
      in_item_ = false;
    } else if (name == "ul" || name == "ol") {
      FinishBlock();
      // The guard makes a stray </ul> harmless: it only closes the current block.
      if (!lists_.empty()) lists_.pop_back();
      in_item_ = false;
    } else if (name == "blockquote") {
      FinishBlock();
      if (quote_depth_ > 0) --quote_depth_;
    } else {
      // Closes the innermost open element of that name and any left open inside it.
      const auto open =
          std::find_if(inlines_.rbegin(), inlines_.rend(),
                       [&](const OpenInline& inline_tag) { return inline_tag.tag == name; });
      // std::next(open).base() points at the matched element, so it and everything pushed after it
      // are erased. In "<strong>bold</em>" no em is open, so the stray end tag changes nothing.
      if (open != inlines_.rend()) inlines_.erase(std::next(open).base(), inlines_.end());
    }
  }

  // The top of the stack carries every enclosing mark, because each push copied its parent's
  // style.
  TextStyle Style() const { return inlines_.empty() ? TextStyle{} : inlines_.back().style; }

  void OpenBlock(int heading_level, const HtmlToken& tag) {
    Block block{.kind = heading_level > 0 ? BlockKind::kHeading : BlockKind::kParagraph,
                .heading_level = heading_level,
                .quoted = quote_depth_ > 0};
    // Depth is the number of open lists, so a <ul> inside an <ol> item gives depth 2.
    if (!lists_.empty() && in_item_) {
      block.list = ListMark{.numbered = lists_.back().numbered,
                            .depth = static_cast<int>(lists_.size()),
                            .list = lists_.back().id,
                            .continuation = item_has_block_};
      item_has_block_ = true;
    }
    if (auto align = StyleProperty(tag, "text-align")) {
      // An unknown text-align on the block itself sets kDefault, which still lets a pending inline
      // alignment apply at FinishBlock.
      block.alignment = ParseAlignment(*align).value_or(Alignment::kDefault);
    }
    // Only the exact values "rtl" and "ltr" count. The setting lasts until FinishBlock clears it.
    if (const std::string* dir = Attribute(tag, "dir")) {
      if (*dir == "rtl") explicit_direction_ = Direction::kRightToLeft;
      if (*dir == "ltr") explicit_direction_ = Direction::kLeftToRight;
    }
    current_ = std::move(block);
  }

  void AppendText(const std::string& text) {
    std::string collapsed;
    for (char c : text) {
      if (IsCollapsibleSpace(c)) {
        // At the start of a token, the previous character is found in the block's last run, so
        // collapsing continues across tags: "a " followed by " b" yields a single space.
        const bool after_space = collapsed.empty() ? LastCharIsSpace() : collapsed.back() == ' ';
        if (!after_space) collapsed += ' ';
      } else {
        collapsed += c;
      }
    }
    // Whitespace-only text between blocks, such as the newline between </p> and <p>, opens no
    // block. Other text outside any block opens a paragraph, as "loose" does.
    if (collapsed.empty() || (!current_ && Trim(collapsed).empty())) return;
    if (!current_) OpenBlock(0, HtmlToken{});
    Append(collapsed, Style());
  }

  // Whether the block so far ends in a space or a break, or has no text yet.
  bool LastCharIsSpace() const {
    if (!current_ || current_->runs.empty()) return true;
    const std::string& text = current_->runs.back().text;
    return text.empty() || text.back() == ' ' || text.back() == '\n';
  }

  void Append(const std::string& text, const TextStyle& style) {
    std::vector<Run>& runs = current_->runs;
    // Runs merge on style equality. For example, "<b>x</b><strong>y</strong>" becomes one bold run
    // "xy".
    if (!runs.empty() && runs.back().style == style) {
      runs.back().text += text;
    } else {
      runs.push_back({.text = text, .style = style});
    }
  }

  void FinishBlock() {
    if (!current_) return;
    Block block = std::move(*current_);
    current_.reset();
    TrimRuns(block.runs);
    // Trimming can leave a block empty, as with "<p> <br> </p>". The block is then dropped, and
    // the direction and alignment noted for it are cleared so that they cannot reach the next
    // block.
    if (block.runs.empty()) {
      explicit_direction_.reset();
      pending_alignment_.reset();
      return;
    }
    if (pending_alignment_ && block.alignment == Alignment::kDefault) {
      block.alignment = *pending_alignment_;
    }
    // FirstStrongDirection is computed even when dir was given, but the explicit value wins.
    block.direction = explicit_direction_.value_or(FirstStrongDirection(block.runs));
    explicit_direction_.reset();
    pending_alignment_.reset();
    blocks_.push_back(std::move(block));
  }

  // Drops the spaces at the block's two ends (and spaces beside its breaks), then empty runs.
  static void TrimRuns(std::vector<Run>& runs) {
    // The first pass removes, within each run, a space directly before or after a '\n', so "a \n
    // b" becomes "a\nb".
    for (Run& run : runs) {
      std::string cleaned;
      for (size_t i = 0; i < run.text.size(); ++i) {
        const bool space_before_break =
            run.text[i] == ' ' && i + 1 < run.text.size() && run.text[i + 1] == '\n';
        const bool space_after_break =
            run.text[i] == ' ' && !cleaned.empty() && cleaned.back() == '\n';
        if (!space_before_break && !space_after_break) cleaned += run.text[i];
      }
      run.text = std::move(cleaned);
    }
    // Leading spaces are stripped across runs until a run keeps some text. Trailing spaces and
    // breaks are stripped the same way from the end, so a final <br> leaves no newline.
    while (!runs.empty()) {
      std::string& text = runs.front().text;
      text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
      if (!text.empty()) break;
      runs.erase(runs.begin());
    }
    while (!runs.empty()) {
      std::string& text = runs.back().text;
      while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
      if (!text.empty()) break;
      runs.pop_back();
    }
    // Removes runs that were emptied in the middle of the block, such as a run that held only a
    // space beside a break.
    std::erase_if(runs, [](const Run& run) { return run.text.empty(); });
  }

  std::vector<Block> blocks_;
  // The block being filled; it is empty between blocks.
  std::optional<Block> current_;
  std::vector<OpenInline> inlines_;
  std::vector<OpenList> lists_;
  int next_list_id_ = 0;
  // True from <li> until </li>, or until a list starts or ends. item_has_block_ records that the
  // current item has already produced a block.
  bool in_item_ = false;
  bool item_has_block_ = false;
  int quote_depth_ = 0;
  // Set by a block's dir attribute and cleared by FinishBlock.
  std::optional<Direction> explicit_direction_;
  // Alignment taken from an inline element, used and then cleared by FinishBlock.
  std::optional<Alignment> pending_alignment_;
};

}  // namespace

// Each call uses a fresh reader, so no state carries over from one section to the next.
std::vector<Block> BlocksFromHtml(std::string_view html) { return SectionHtmlReader().Read(html); }

std::vector<Block> BlocksFromText(std::string_view text) {
  std::vector<Block> blocks;
  std::string normalised;
  for (size_t i = 0; i < text.size(); ++i) {
    // Turns both \r\n and a lone \r into \n before splitting, so Windows line ends can still form
    // blank lines.
    if (text[i] == '\r') {
      normalised += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      normalised += text[i];
    }
  }
  size_t at = 0;
  // The <= lets the piece after the last separator be read. For "One\ntwo\n\n\n\n  \nThree  \n\n"
  // the pieces are "One\ntwo", "", "  \nThree  " and a final "". Trimming leaves two blocks, and
  // the final at = size + 2 ends the loop.
  while (at <= normalised.size()) {
    size_t end = normalised.find("\n\n", at);
    if (end == std::string::npos) end = normalised.size();
    std::string piece = Trim(std::string_view(normalised).substr(at, end - at));
    if (!piece.empty()) {
      std::vector<Run> runs{{.text = piece}};
      const Direction direction = FirstStrongDirection(runs);
      // Text blocks carry no style. Their direction comes from the first character that has one,
      // as for HTML.
      blocks.push_back({.direction = direction, .runs = std::move(runs)});
    }
    at = end + 2;
  }
  return blocks;
}

}  // namespace lumeric::documents
