#include "documents/hyphenation.h"

#include <glib.h>
#include <hyphen.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace lumeric::documents {

namespace {

constexpr std::string_view kSoftHyphen = "\u00AD";
constexpr int kShortestHyphenatedWord = 6;
constexpr int kLettersBeforeBreak = 2;
constexpr int kLettersAfterBreak = 3;

struct DictionaryFree {
  void operator()(HyphenDict* dictionary) const { hnj_hyphen_free(dictionary); }
};

struct Patterns {
  std::unique_ptr<HyphenDict, DictionaryFree> dictionary;
  bool latin1 = false;  // the dictionary's words are ISO 8859-1, not UTF-8
};

// The installed dictionary of each interface language that has one.
std::string_view DictionaryFile(std::string_view language) {
  static const std::map<std::string_view, std::string_view> kFiles = {
      {"en", "hyph_en_US.dic"}, {"de", "hyph_de_DE.dic"}, {"es", "hyph_es_ES.dic"},
      {"fr", "hyph_fr.dic"},    {"it", "hyph_it_IT.dic"}, {"pt", "hyph_pt_PT.dic"},
      {"ro", "hyph_ro_RO.dic"}};
  const auto found = kFiles.find(language.substr(0, 2));
  return found == kFiles.end() ? std::string_view() : found->second;
}

// Loaded once per language and kept: a dictionary is read-only once loaded, so threads share it.
// (The German patterns take seconds to load, so a process pays that once, not every export.)
const Patterns* PatternsFor(std::string_view language) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<Patterns>, std::less<>> loaded;
  const std::string_view file = DictionaryFile(language);
  if (file.empty()) return nullptr;
  std::lock_guard lock(mutex);
  if (auto known = loaded.find(file); known != loaded.end()) return known->second.get();
  auto patterns = std::make_unique<Patterns>();
  const std::string path = "/usr/share/hyphen/" + std::string(file);
  patterns->dictionary.reset(hnj_hyphen_load(path.c_str()));
  if (patterns->dictionary) patterns->latin1 = !patterns->dictionary->utf8;
  const Patterns* result = patterns->dictionary ? patterns.get() : nullptr;
  loaded.emplace(std::string(file), std::move(patterns));
  return result;
}

// The byte offsets inside `word` (UTF-8 letters) after which it may break.
std::vector<size_t> BreakPoints(const Patterns& patterns, std::string_view word) {
  // The patterns are lower case; a word whose lower case is not as long is left whole.
  std::unique_ptr<gchar, decltype(&g_free)> lower(
      g_utf8_strdown(word.data(), static_cast<gssize>(word.size())), g_free);
  std::string key(lower.get());
  if (key.size() != word.size()) return {};
  // Offset in `key` of each character, for dictionaries whose words are one byte a letter.
  std::vector<size_t> char_offsets;
  if (patterns.latin1) {
    for (const char* at = key.c_str(); *at != '\0'; at = g_utf8_next_char(at)) {
      char_offsets.push_back(static_cast<size_t>(at - key.c_str()));
    }
    gsize written = 0;
    std::unique_ptr<gchar, decltype(&g_free)> latin1(
        g_convert(key.data(), static_cast<gssize>(key.size()), "ISO-8859-1", "UTF-8", nullptr,
                  &written, nullptr),
        g_free);
    if (!latin1) return {};
    key.assign(latin1.get(), written);
  }
  std::vector<char> hyphens(key.size() + 5);
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  const int failed = hnj_hyphen_hyphenate3(patterns.dictionary.get(), key.data(),
                                           static_cast<int>(key.size()), hyphens.data(), nullptr,
                                           &rep, &pos, &cut, kLettersBeforeBreak,
                                           kLettersAfterBreak, kLettersBeforeBreak,
                                           kLettersAfterBreak);
  // Breaks that change the word's letters (old German "Schiff-fahrt") are not taken.
  if (rep != nullptr) {
    for (size_t i = 0; i < key.size(); ++i) free(rep[i]);
    free(rep);
    free(pos);
    free(cut);
    return {};
  }
  if (failed != 0) return {};
  std::vector<size_t> points;
  for (size_t i = 0; i + 1 < key.size(); ++i) {
    if ((hyphens[i] & 1) == 0) continue;
    // A break after byte i of a UTF-8 word must fall between characters.
    const size_t after = patterns.latin1 ? char_offsets[i + 1] : i + 1;
    if (!patterns.latin1 && (static_cast<unsigned char>(key[after]) & 0xC0) == 0x80) continue;
    points.push_back(after);
  }
  return points;
}

}  // namespace

std::string Hyphenate(std::string_view text, std::string_view language) {
  const Patterns* patterns = PatternsFor(language);
  if (patterns == nullptr || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return std::string(text);
  }
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  const char* const end = text.data() + text.size();
  const char* at = text.data();
  while (at < end) {
    const char* word_start = at;
    int letters = 0;
    while (at < end && g_unichar_isalpha(g_utf8_get_char(at))) {
      at = g_utf8_next_char(at);
      ++letters;
    }
    if (letters > 0) {
      const std::string_view word(word_start, static_cast<size_t>(at - word_start));
      size_t written = 0;
      if (letters >= kShortestHyphenatedWord) {
        for (const size_t point : BreakPoints(*patterns, word)) {
          out.append(word.substr(written, point - written));
          out.append(kSoftHyphen);
          written = point;
        }
      }
      out.append(word.substr(written));
      continue;
    }
    const char* next = g_utf8_next_char(at);
    out.append(at, static_cast<size_t>(next - at));
    at = next;
  }
  return out;
}

Document Hyphenated(const Document& document) {
  Document hyphenated = document;
  auto chapter = [&](Chapter& made) {
    for (Section& section : made.sections) {
      for (Block& block : section.blocks) {
        if (block.kind != BlockKind::kParagraph) continue;
        for (Run& run : block.runs) run.text = Hyphenate(run.text, document.language);
      }
    }
  };
  for (Part& part : hyphenated.parts) {
    for (Chapter& made : part.chapters) chapter(made);
  }
  for (Chapter& made : hyphenated.chapters_after_parts) chapter(made);
  return hyphenated;
}

}  // namespace lumeric::documents
