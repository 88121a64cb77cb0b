// Why a file could not be written, as a console line says it.
#include "platform/core/file_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

TEST(FileErrorText, NamesTheCausesAPlayerCanActOnAndLeavesTheRestToTheSystem) {
  EXPECT_EQ(platform::FileErrorText(ENOSPC), "no space left on the disk");
  EXPECT_EQ(platform::FileErrorText(EFBIG), "the file has grown larger than the system allows");
  EXPECT_EQ(platform::FileErrorText(EROFS), "the disk is read-only");
#ifdef EDQUOT
  EXPECT_EQ(platform::FileErrorText(EDQUOT), "the disk quota is used up");
#endif
  EXPECT_EQ(platform::FileErrorText(EACCES), std::strerror(EACCES));
}

}  // namespace
