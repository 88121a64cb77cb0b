#include "platform/core/png_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/file_error_text.h"
#include "platform/sdl/cairo_library.h"

namespace platform {
namespace {

// The file cairo writes the PNG into, and the first write's failure.
struct PngTarget {
  int file;
  int error = 0;
};

cairo_status_t WriteToTarget(void* closure, const unsigned char* data, unsigned int length) {
  auto& target = *static_cast<PngTarget*>(closure);
  while (length > 0) {
    const ssize_t written = write(target.file, data, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      target.error = written < 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += written;
    length -= static_cast<unsigned int>(written);
  }
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

NewPngFile WritePngFile(const std::filesystem::path& path, const std::uint32_t* pixels, int width, int height) {
  const CairoLibrary* cairo = Cairo();
  if (cairo == nullptr) return {.error = "cairo, which writes PNG files, is missing"};
  // Made here, only where nothing has the name (O_EXCL fails on any link, even one to nowhere),
  // and written through this descriptor: cairo would open the path again by its name. Made first
  // also so that the player reads why it cannot be (a folder not writable, one not there).
  PngTarget target{open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
  if (target.file < 0) {
    if (errno == EEXIST) return {.nameTaken = true, .error = std::strerror(errno)};
    return {.error = FileErrorText(errno)};
  }
  // RGB24 is the canvas's own layout, its top byte unused: cairo reads the pixels in place.
  const int stride = width * 4;
  cairo_status_t status = CAIRO_STATUS_INVALID_STRIDE;
  if (cairo->formatStrideForWidth(CAIRO_FORMAT_RGB24, width) == stride) {
    cairo_surface_t* surface =
        cairo->imageSurfaceCreateForData(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)),
                                         CAIRO_FORMAT_RGB24, width, height, stride);
    status = cairo->surfaceStatus(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo->surfaceWriteToPngStream(surface, &WriteToTarget, &target);
    cairo->surfaceDestroy(surface);
  }
  if (close(target.file) != 0 && status == CAIRO_STATUS_SUCCESS) {
    status = CAIRO_STATUS_WRITE_ERROR;
    target.error = errno;
  }
  if (status == CAIRO_STATUS_SUCCESS) return {};
  // The file is ours: made above, by this name.
  unlink(path.c_str());
  // cairo says only "error while writing to output stream"; the write that failed left its cause.
  return {.error = target.error != 0 ? FileErrorText(target.error) : cairo->statusToString(status)};
}

}  // namespace platform
