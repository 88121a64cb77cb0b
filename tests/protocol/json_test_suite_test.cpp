// The public JSON parsing test suite, run through the lenient reader: every file must end in a
// value or a refusal without crashing, and every file the suite calls valid must give a value.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "protocol/json_reader.h"

namespace protocol {
namespace {

namespace fs = std::filesystem;

// The files are UTF-8 bytes. Each byte becomes one UTF-16 unit: ASCII comes out right, and the
// reader has no view on other characters that would make a proper decoding matter here.
std::u16string WidenBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string units;
  units.reserve(bytes.size());
  for (const char byte : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(byte));
  return units;
}

class JsonTestSuite : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(GAME_SHARED_DIR) / "testdata" / "json-test-suite" / "test_parsing";
    if (!fs::is_directory(dir_)) GTEST_SKIP() << "no JSON test suite at " << dir_;
  }
  fs::path dir_;
};

TEST_F(JsonTestSuite, EveryFileEndsInAValueOrARefusal) {
  int valid_files = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const JsonRef root = ParseJson(WidenBytes(entry.path()));
    if (name.starts_with("y_")) {
      ++valid_files;
      EXPECT_NE(root, nullptr);
    }
    if (root != nullptr) {
      // Every conversion must work on whatever came out.
      const JsonObject* object = AsObject(root);
      MemberAsString(object, u"Type");
      MemberAsInteger(object, u"X");
      AsString(*root);
      AsInteger(*root);
    }
  }
  EXPECT_GT(valid_files, 0) << "no y_ files in " << dir_;
}

}  // namespace
}  // namespace protocol
