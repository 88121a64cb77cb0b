#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A file written whole under a name of its own: `beside`'s name, ".new-" and eight random letters
// and digits ("window.conf.new-k3f9a0qz"), in the same folder, made only where nothing had that
// name. Two programs writing beside the same file at once each write their own. `path` is the
// file when it was written; else `error` says why not, and nothing is left behind.
struct NewFile {
  std::filesystem::path path;
  std::optional<std::string> error;
};
NewFile WriteNewFileBeside(const std::filesystem::path& beside, std::string_view text);

// The name of a new file beside `beside`, its random part from `random`.
std::filesystem::path NewFileName(const std::filesystem::path& beside, std::uint64_t random);

}  // namespace platform
