// Test support: key pairs and signatures made with Debian's `minisign` program, so the host's
// verification is checked against the real tool's files. For tests only.
#pragma once

#include <sodium.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace lumeric::host::updater::test_support {

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Base64(const std::string& bytes) {
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the terminating NUL
  return text;
}

inline void RunOrAbort(const std::string& command) {
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// A key pair in `folder` (unencrypted secret key), with its public-key file as Base64 — the
// form the host's configuration holds.
struct MinisignKey {
  std::filesystem::path secret_file;
  std::string public_key_base64;
};

inline MinisignKey MakeMinisignKey(const std::filesystem::path& folder, const std::string& name) {
  const std::filesystem::path secret = folder / (name + ".key");
  const std::filesystem::path public_key = folder / (name + ".pub");
  RunOrAbort("minisign -G -W -f -p '" + public_key.string() + "' -s '" + secret.string() + "'");
  return {secret, Base64(ReadWholeFile(public_key))};
}

// The Base64 of the signature file of `file` — the form a release manifest holds.
inline std::string SignWithMinisign(const MinisignKey& key, const std::filesystem::path& file,
                                    bool legacy = false) {
  const std::filesystem::path signature = file.string() + ".minisig";
  RunOrAbort(std::string("minisign -S ") + (legacy ? "-l " : "") + "-s '" +
             key.secret_file.string() + "' -x '" + signature.string() + "' -m '" + file.string() +
             "'");
  return Base64(ReadWholeFile(signature));
}

}  // namespace lumeric::host::updater::test_support
