#include "platform/config/pictures_folder.h"

#include <string>

namespace platform {
namespace {

// The file's text is UTF-8, whatever code page the system takes narrow paths in.
std::filesystem::path Utf8Path(const std::string& text) { return std::u8string(text.begin(), text.end()); }

// The value of a NAME="value" line, its escapes undone; none when the line is not one.
std::optional<std::string> QuotedValue(std::string_view line, std::string_view name) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (!line.starts_with(name)) return std::nullopt;
  line.remove_prefix(name.size());
  if (!line.starts_with("=\"")) return std::nullopt;
  line.remove_prefix(2);
  std::string value;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') return value;
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::filesystem::path> PicturesFolderInUserDirs(std::string_view text,
                                                              const std::filesystem::path& home) {
  std::optional<std::filesystem::path> folder;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const std::optional<std::string> value = QuotedValue(line, "XDG_PICTURES_DIR");
    if (!value) continue;
    // The last line that names it counts, as the shell that reads the file would have it.
    if (value->starts_with("$HOME")) {
      const std::string rest = value->substr(5);
      if (!rest.empty() && rest.front() != '/') continue;  // $HOMEWORK is no folder of home
      folder = home / Utf8Path(rest).relative_path();
    } else if (value->starts_with('/')) {
      folder = Utf8Path(*value);
    } else {
      continue;
    }
  }
  if (folder && folder->lexically_normal().lexically_relative(home.lexically_normal()) == ".") return std::nullopt;
  return folder;
}

}  // namespace platform
