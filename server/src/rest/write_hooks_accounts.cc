// Accounts and profile: a profile's handle and bio kept to their shapes, its avatar column
// mirroring metadata.avatar_url (OD-6), and a taken handle worded for the client.
#include <algorithm>
#include <cctype>

#include "rest/table_hooks.h"

namespace lumeric::rest {
namespace {

constexpr size_t kMaxHandleLength = 30;
constexpr size_t kMaxBioCharacters = 280;

// The first `count` characters (code points) of UTF-8 text.
std::string FirstCharacters(std::string_view text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == count) return std::string(text.substr(0, i));
  }
  return std::string(text);
}

class ProfileHooks final : public TableHooks {
 public:
  ApiStatus BeforeInsert(HookContext&, Row& row) const override {
    Normalise(row);
    return Done{};
  }
  ApiStatus BeforeUpdate(HookContext&, const Row&, Row& after) const override {
    Normalise(after);
    return Done{};
  }
  ApiError Explain(ApiError error) const override {
    if (error.code == "23505" && error.message.find("profiles_handle_key") != std::string::npos) {
      error.message = "handle already taken";
      error.details = std::nullopt;
    }
    return error;
  }

 private:
  // The handle lower-cased, kept to a-z, 0-9 and `_`, at most 30 characters; empty means none.
  // The bio at most 280 characters.
  static void Normalise(Row& row) {
    auto metadata = JsonObjectCell(row, "metadata");
    if (!metadata) return;
    if (const auto* handle = metadata->if_contains("handle")) {
      std::string normal;
      if (handle->is_string()) {
        for (const char c : handle->get_string()) {
          const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_') {
            normal += lower;
          }
        }
      }
      normal.resize(std::min(normal.size(), kMaxHandleLength));
      if (normal.empty()) {
        metadata->erase("handle");
      } else {
        (*metadata)["handle"] = normal;
      }
    }
    if (auto* bio = metadata->if_contains("bio"); bio != nullptr && bio->is_string()) {
      *bio = FirstCharacters(bio->get_string(), kMaxBioCharacters);
    }
    const auto* avatar = metadata->if_contains("avatar_url");
    row.Set("avatar_url", avatar != nullptr && avatar->is_string()
                              ? std::optional<std::string>(std::string(avatar->get_string()))
                              : std::nullopt);
    SetJsonObjectCell(row, "metadata", *metadata);
  }
};

}  // namespace

void AddAccountHooks(TableHooksRegistry& registry) {
  registry.Add("profiles", std::make_unique<ProfileHooks>());
}

}  // namespace lumeric::rest
