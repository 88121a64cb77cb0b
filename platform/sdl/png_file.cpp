#include "platform/core/png_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/core/file_error_text.h"
#include "platform/sdl/cairo_library.h"

namespace platform {

std::optional<std::string> WritePngFile(const std::filesystem::path& path, const std::uint32_t* pixels, int width,
                                        int height) {
  const CairoLibrary* cairo = Cairo();
  if (cairo == nullptr) return "cairo, which writes PNG files, is missing";
  // cairo says only "error while writing to output stream" when the file cannot be made: make it
  // first, so that the player reads why (a folder not writable, one that is not there).
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0) return std::strerror(errno);
  close(file);
  // RGB24 is the canvas's own layout, its top byte unused: cairo reads the pixels in place.
  const int stride = width * 4;
  cairo_status_t status = CAIRO_STATUS_INVALID_STRIDE;
  int write_error = 0;
  if (cairo->formatStrideForWidth(CAIRO_FORMAT_RGB24, width) == stride) {
    cairo_surface_t* surface =
        cairo->imageSurfaceCreateForData(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
                                         CAIRO_FORMAT_RGB24, width, height, stride);
    status = cairo->surfaceStatus(surface);
    errno = 0;
    if (status == CAIRO_STATUS_SUCCESS) status = cairo->surfaceWriteToPng(surface, path.c_str());
    write_error = errno;
    cairo->surfaceDestroy(surface);
  }
  if (status == CAIRO_STATUS_SUCCESS) return std::nullopt;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  // cairo says only "error while writing to output stream"; the write it made left its cause.
  if (status == CAIRO_STATUS_WRITE_ERROR && write_error != 0) return FileErrorText(write_error);
  return cairo->statusToString(status);
}

}  // namespace platform
