// The web client's committed database types are the ones this server prints: a catalogue or
// procedure change that forgot to write the file again fails here, naming the command that does.
#include <gtest/gtest.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string PrintedTypes() {
  FILE* pipe = ::popen(LUMERIC_SERVER_BINARY " --print-client-types", "r");
  if (pipe == nullptr) return "";
  std::string text;
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, read);
  EXPECT_EQ(::pclose(pipe), 0);
  return text;
}

TEST(ClientTypesFileTest, CommittedFileIsWhatTheServerPrints) {
  std::ifstream file(LUMERIC_CLIENT_TYPES_FILE);
  ASSERT_TRUE(file.good()) << LUMERIC_CLIENT_TYPES_FILE << " is missing";
  std::stringstream committed;
  committed << file.rdbuf();
  const std::string printed = PrintedTypes();
  ASSERT_FALSE(printed.empty());
  EXPECT_TRUE(committed.str() == printed)
      << LUMERIC_CLIENT_TYPES_FILE << " is stale; write it again with\n  lumeric-server "
      << "--print-client-types > client/core/backend/database.types.ts";
}

}  // namespace
