#include "host/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace host {
namespace {

namespace fs = std::filesystem;

class AtomicFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }
  size_t Entries() const {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(AtomicFile, ReplacesTheFileWhole) {
  const std::string path = (folder_ / "out.json").string();
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(path, "first", error)) << error;
  ASSERT_TRUE(WriteFileAtomically(path, std::string("second\0with a zero", 17), error)) << error;
  EXPECT_EQ(Read(path), std::string("second\0with a zero", 17));
  EXPECT_EQ(Entries(), 1u) << "no temporary file stays behind";
}

TEST_F(AtomicFile, FailureNamesThePathAndLeavesNothing) {
  const std::string missingFolder = (folder_ / "missing" / "out.json").string();
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(missingFolder, "data", error));
  EXPECT_NE(error.find(missingFolder), std::string::npos) << error;

  // A folder in the way: the rename fails after the data is written.
  const fs::path inTheWay = folder_ / "taken";
  fs::create_directories(inTheWay / "inside");
  error.clear();
  EXPECT_FALSE(WriteFileAtomically(inTheWay.string(), "data", error));
  EXPECT_NE(error.find(inTheWay.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(inTheWay));
  EXPECT_EQ(Entries(), 1u) << "the temporary file is removed";
}

}  // namespace
}  // namespace host
