// Replays stored fuzz inputs without libFuzzer, so every test run (built by any compiler) checks
// the corpus and the kept regressions. Arguments are files or directories (read recursively);
// each file is one input to LLVMFuzzerTestOneInput, whose oracle aborts on a failure.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Every regular file at or below `path`, in name order so runs are repeatable; false if the path
// does not exist (a mistyped corpus directory must not pass silently).
bool CollectInputs(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) {
    inputs.push_back(path);
    return true;
  }
  if (!std::filesystem::is_directory(path, error)) return false;
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error)) {
    if (entry.is_regular_file()) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return !error;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!CollectInputs(argv[i], inputs)) {
      std::cerr << "cannot read " << argv[i] << "\n";
      return 1;
    }
  }
  if (inputs.empty()) {
    std::cerr << "no inputs given\n";
    return 1;
  }
  for (const auto& input : inputs) {
    // Named before it runs, so an abort points at its input.
    std::cout << input.string() << std::endl;
    std::ifstream file(input, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::cout << inputs.size() << " passed, 0 failed\n";
  return 0;
}
