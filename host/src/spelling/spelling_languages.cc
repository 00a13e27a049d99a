/*
 * Maps language tags to spelling dictionary names. DictionaryFor turns one tag into a name, and
 * DictionariesFor applies it to a list, dropping empty results and duplicates while keeping the
 * order in which names were first seen. A two-letter region in the tag wins. Otherwise a bare
 * language uses its kDefaults entry, or the language alone.
 */
#include "spelling/spelling_languages.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace lumeric::host::spelling {

namespace {

struct DefaultRegion {
  std::string_view language;
  std::string_view dictionary;
};

// The interface's languages, under the names Debian's dictionaries install.
constexpr DefaultRegion kDefaults[] = {
    {"en", "en_US"}, {"ar", "ar"},    {"ro", "ro_RO"}, {"es", "es_ES"},
    {"fr", "fr_FR"}, {"de", "de_DE"}, {"pt", "pt_PT"}, {"it", "it_IT"},
};

// Empty text is rejected here as well, so an empty language or region never passes.
bool AllLetters(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](unsigned char c) { return std::isalpha(c) != 0; });
}

std::string Lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// "pt-BR", "pt_br" -> "pt_BR"; "de" -> "de_DE"; empty for what is not a language tag.
std::string DictionaryFor(std::string_view tag) {
  // The language is everything before the first - or _, or the whole tag; it must be 2 or 3
  // letters, so "C", "*" and "1234" all give an empty name.
  const size_t separator = tag.find_first_of("-_");
  const std::string language = Lower(tag.substr(0, separator));
  if (language.size() < 2 || language.size() > 3 || !AllLetters(language)) return "";
  if (separator != std::string_view::npos) {
    std::string_view region = tag.substr(separator + 1);
    // The region stops at a further separator, an encoding dot or an @ modifier: "en_US.UTF-8"
    // gives "US" and then "en_US".
    region = region.substr(0, region.find_first_of("-_.@"));
    // A region that is not two letters, like the empty one after "en-", falls through to the
    // default, so "en-" becomes "en_US".
    if (region.size() == 2 && AllLetters(region)) return language + "_" + Upper(region);
  }
  for (const DefaultRegion& entry : kDefaults) {
    if (entry.language == language) return std::string(entry.dictionary);
  }
  // A language with no default entry, such as "nl", names its dictionary alone.
  return language;
}

}  // namespace

std::vector<std::string> DictionariesFor(const std::vector<std::string>& language_tags) {
  std::vector<std::string> dictionaries;
  for (const std::string& tag : language_tags) {
    std::string dictionary = DictionaryFor(tag);
    if (dictionary.empty()) continue;
    if (std::find(dictionaries.begin(), dictionaries.end(), dictionary) != dictionaries.end()) {
      continue;
    }
    dictionaries.push_back(std::move(dictionary));
  }
  return dictionaries;
}

}  // namespace lumeric::host::spelling
