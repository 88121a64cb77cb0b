/*
 * Creates a file under a fresh random name and fills it, so the caller gets either a complete file
 * or an error text. A name already taken leads to another draw, while any other failure to create
 * ends the call at once. After creation, a failed write or close deletes the file again.
 */
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/config/new_file.h"

namespace platform {
namespace {

// Another file took each name tried: something is wrong beyond chance.
constexpr int kMostTries = 100;

// The system's words for `error` ("Access is denied."), in UTF-8, without the full stop and line
// end.
std::string Why(DWORD error) {
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in `text`, hence the cast from pointer
  // to pointer. LocalFree below releases it and accepts the null left by a failed call.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string why;
  if (length > 0) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    why.resize(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), why.data(), bytes, nullptr, nullptr);
  }
  LocalFree(text);
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r' || why.back() == ' ' || why.back() == '.')) {
    why.pop_back();
  }
  return why.empty() ? "error " + std::to_string(error) : why;
}

bool WriteWhole(HANDLE file, std::string_view text) {
  while (!text.empty()) {
    // WriteFile takes a 32-bit count, so longer text goes out in pieces of at most 1 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1u << 30));
    DWORD written = 0;
    if (WriteFile(file, text.data(), chunk, &written, nullptr) == 0) return false;
    // Success without progress would loop forever, so it becomes a failure with an error code of
    // its own.
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

}  // namespace

NewFile WriteNewFileBeside(const std::filesystem::path& beside, std::string_view text) {
  std::random_device random;
  std::mt19937_64 names(static_cast<std::uint64_t>(random()) << 32 ^ random() ^ GetCurrentProcessId());
  for (int tries = 0; tries < kMostTries; ++tries) {
    const std::filesystem::path path = NewFileName(beside, names());
    // CREATE_NEW: made here or not at all, never over a file or a link of that name.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE &&
        (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)) {
      continue;
    }
    if (file == INVALID_HANDLE_VALUE) return {.path = {}, .error = Why(GetLastError())};
    const bool written = WriteWhole(file, text);
    // Read before CloseHandle, which may replace the last error.
    const DWORD write_error = GetLastError();
    const bool closed = CloseHandle(file) != 0;
    if (written && closed) return {.path = path, .error = std::nullopt};
    const std::string why = Why(written ? GetLastError() : write_error);
    // Works only after the handle is closed, since the file was opened without sharing.
    DeleteFileW(path.c_str());
    return {.path = {}, .error = why};
  }
  return {.path = {}, .error = "no new file could be made beside it"};
}

}  // namespace platform
