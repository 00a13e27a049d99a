// No two libraries of server/src depend on each other: the folders, as the `#include "dir/…"`
// lines of their code (tests and test support aside) link them, form no cycle. A cycle fails with
// the folders on it and a file of each that makes the link. The layers below the REST engine do
// not reach it at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// folder → folder it includes → a file that does.
using Links = std::map<std::string, std::map<std::string, std::string>>;

bool IsTestCode(const fs::path& path) {
  const std::string text = path.generic_string();
  return text.ends_with("_test.cc") || text.find("/testing/") != std::string::npos ||
         text.find("/fuzz/") != std::string::npos;
}

Links ReadLinks(const fs::path& root) {
  Links links;
  const std::regex include("#include \"(\\w+)/");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::path& path = entry.path();
    if (!entry.is_regular_file() || IsTestCode(path)) continue;
    if (path.extension() != ".cc" && path.extension() != ".h") continue;
    const fs::path relative = fs::relative(path, root);
    if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) {
      continue;  // main.cc and this file sit outside the libraries
    }
    const std::string folder = relative.begin()->string();
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, include) || match[1] == folder) continue;
      links[folder].emplace(match[1], relative.generic_string());
    }
  }
  return links;
}

// A path of folders from `from` back to `to`, or empty.
std::vector<std::string> PathBetween(const Links& links, const std::string& from,
                                     const std::string& to, std::set<std::string>& seen) {
  if (from == to) return {to};
  if (!seen.insert(from).second) return {};
  const auto found = links.find(from);
  if (found == links.end()) return {};
  for (const auto& [next, file] : found->second) {
    std::vector<std::string> rest = PathBetween(links, next, to, seen);
    if (rest.empty()) continue;
    rest.insert(rest.begin(), from);
    return rest;
  }
  return {};
}

TEST(LibraryCyclesTest, NoLibraryDependsOnItself) {
  const Links links = ReadLinks(LUMERIC_SERVER_SOURCES);
  ASSERT_FALSE(links.empty());
  for (const auto& [folder, targets] : links) {
    for (const auto& [target, file] : targets) {
      std::set<std::string> seen;
      const std::vector<std::string> back = PathBetween(links, target, folder, seen);
      if (back.empty()) continue;
      std::string cycle = folder;
      std::string previous = folder;
      for (const std::string& step : back) {
        cycle += " -> " + step + " (" + links.at(previous).at(step) + ")";
        previous = step;
      }
      ADD_FAILURE() << "a cycle between libraries: " << cycle;
    }
  }
}

// The layers that keep rows and mail below the REST engine stay below it: they write with store/
// and never reach rest/, so they link without the engine.
TEST(LibraryCyclesTest, LayersBelowTheRestEngineDoNotReachIt) {
  const Links links = ReadLinks(LUMERIC_SERVER_SOURCES);
  for (const std::string folder : {"auth", "common", "db", "mail", "schema", "storage", "store"}) {
    std::set<std::string> seen;
    const std::vector<std::string> path = PathBetween(links, folder, "rest", seen);
    if (path.empty()) continue;
    std::string route = folder;
    for (size_t i = 1; i < path.size(); ++i) {
      route += " -> " + path[i] + " (" + links.at(path[i - 1]).at(path[i]) + ")";
    }
    ADD_FAILURE() << folder << " reaches the REST engine: " << route;
  }
}

}  // namespace
