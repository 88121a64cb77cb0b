/*
 * Makes a candidate name by writing the random number in base 36, lowest digit first.
 */
#include "platform/config/new_file.h"

namespace platform {

std::filesystem::path NewFileName(const std::filesystem::path& beside, std::uint64_t random) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix = ".new-";
  // A random of 37 gives digits 1, 1 and six zeros: ".new-bbaaaaaa".
  for (int i = 0; i < 8; ++i, random /= kLetters.size()) suffix += kLetters[random % kLetters.size()];
  std::filesystem::path name = beside;
  name += suffix;
  return name;
}

}  // namespace platform
