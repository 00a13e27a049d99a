/*
 * Tests that the decoder refuses each non-canonical form through a named table, and round-trips
 * prefixes of all 256 byte values through the encoder.
 */
#include "auth/base64url.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace lumeric::auth {
namespace {

struct DecodeCase {
  std::string name;
  std::string text;
  std::optional<std::string> bytes;
};

// Lets gtest print a case by its name rather than by its fields.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class Base64UrlDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Base64UrlDecodeTest, DecodesOnlyTheCanonicalForm) {
  EXPECT_EQ(Base64UrlDecode(GetParam().text), GetParam().bytes);
}

// `Pz9` has a valid length but, as its name says, stray bits in its last character, so it is
// refused. `Pz8_P` has a length that no byte count encodes to.
INSTANTIATE_TEST_SUITE_P(Cases, Base64UrlDecodeTest,
                         ::testing::ValuesIn(std::vector<DecodeCase>{
                             {"Empty", "", ""},
                             {"UrlAlphabet", "Pj4-Pz8_", ">>>???"},
                             {"Unpadded", "Pz8", "??"},
                             {"Padded", "Pz8=", std::nullopt},
                             {"StandardAlphabetSlash", "Pz8/", std::nullopt},
                             {"StandardAlphabetPlus", "Pj4+", std::nullopt},
                             {"ImpossibleLength", "Pz8_P", std::nullopt},
                             {"StrayBitsInLastCharacter", "Pz9", std::nullopt},
                             {"Whitespace", "Pz8 ", std::nullopt},
                         }),
                         [](const auto& info) { return info.param.name; });

TEST(Base64UrlTest, EncodesWithoutPaddingAndRoundTripsEveryByte) {
  std::string all_bytes;
  for (int byte = 0; byte < 256; ++byte) all_bytes += static_cast<char>(byte);
  // Lengths 0 to 4 cover every remainder modulo 3, and 256 includes every byte value. No padding
  // or standard-alphabet character may appear in the output.
  for (size_t length : {0, 1, 2, 3, 4, 255, 256}) {
    const std::string bytes = all_bytes.substr(0, length);
    const std::string text = Base64UrlEncode(bytes);
    EXPECT_EQ(text.find_first_of("=+/"), std::string::npos) << length;
    EXPECT_EQ(Base64UrlDecode(text), bytes) << length;
  }
}

}  // namespace
}  // namespace lumeric::auth
