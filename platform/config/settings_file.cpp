/*
 * Reads and replaces small settings files, reporting failures as text instead of throwing
 * filesystem errors. Reading checks the file's type before opening it, then takes in a bounded
 * number of bytes. Writing makes the folder, has WriteNewFileBeside produce a complete file there,
 * and only then renames that over the target, so a failure before the rename leaves the old file
 * untouched.
 */
#include "platform/config/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/config/new_file.h"
#include "text/visible_text.h"

namespace platform {
namespace {

std::string ShownPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return text::EscapeControlCharacters(std::string(utf8.begin(), utf8.end()));
}

SettingsFile Unreadable(SettingsFile file, std::string why) {
  file.state = SettingsFile::State::kUnreadable;
  file.why = std::move(why);
  return file;
}

}  // namespace

SettingsFile ReadSettingsFile(const std::filesystem::path& path, std::size_t max_bytes) {
  SettingsFile file;
  file.shownPath = ShownPath(path);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before `error`, which may be set for a missing file as well; a missing file is no
  // failure.
  if (status.type() == std::filesystem::file_type::not_found) return file;
  if (error) return Unreadable(std::move(file), error.message());
  if (status.type() != std::filesystem::file_type::regular) return Unreadable(std::move(file), "not a file");
  // Cleared so that a value left by an earlier call is not reported as the reason.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Unreadable(std::move(file), errno != 0 ? std::strerror(errno) : "it cannot be opened");
  // One byte past the limit tells a file at the limit from a larger one.
  std::string text(max_bytes + 1, '\0');
  // A file shorter than the buffer sets the stream's fail bit, which is normal here, so only bad()
  // counts as an error. With a limit of 65536 the buffer holds 65537 bytes: a count of 65536
  // passes, 65537 is refused.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return Unreadable(std::move(file), "reading it failed");
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_bytes) {
    std::string why = "larger than ";
    why += std::to_string(max_bytes / 1024);
    why += " KiB";
    return Unreadable(std::move(file), std::move(why));
  }
  file.state = SettingsFile::State::kRead;
  file.text = std::move(text);
  return file;
}

std::optional<std::string> WriteSettingsFile(const std::filesystem::path& path, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return error.message();
  const NewFile written = WriteNewFileBeside(path, text);
  if (written.error) return *written.error;
  std::filesystem::rename(written.path, path, error);
  if (error) {
    // A separate code, so that the removal cannot overwrite the reason the rename failed.
    std::error_code ignored;
    std::filesystem::remove(written.path, ignored);
    return error.message();
  }
  return std::nullopt;
}

}  // namespace platform
