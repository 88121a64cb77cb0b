// What the canvas hands to GDI on Windows: text, drawn over a copy of the canvas's own pixels.

#include <windows.h>
// windows.h names DrawTextW this way, for a function of its own.
#undef DrawText

#include <algorithm>
#include <cmath>

#include "platform/canvas/canvas.h"
#include "text/codepage.h"

namespace platform {
namespace {

// A memory device context drawing into a top-down 32-bit DIB of `width` x `height`, whose
// pixel layout is the canvas's.
class DibContext {
 public:
  DibContext(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    if (dc_ != nullptr) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap_ != nullptr) {
      old_bitmap_ = SelectObject(dc_, bitmap_);
      bits_ = static_cast<std::uint32_t*>(bits);
    }
  }
  ~DibContext() {
    if (old_bitmap_ != nullptr) SelectObject(dc_, old_bitmap_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  DibContext(const DibContext&) = delete;
  DibContext& operator=(const DibContext&) = delete;

  HDC Dc() const { return dc_; }
  std::uint32_t* Bits() const { return bits_; }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  std::uint32_t* bits_ = nullptr;
};

}  // namespace

void Canvas::DrawText(int x, int y, std::string_view utf8, Color color, double pixel_size) {
  TouchPixels();
  const std::optional<TextPlacement> placement = PlaceText(x, y, utf8, pixel_size);
  if (!placement) return;
  const std::size_t fitting_units = placement->fittingUnits;
  const std::u16string text(text::Utf16Prefix(text::FromUtf8(utf8.substr(0, fitting_units * 4)), fitting_units));
  // Only the band the line can touch goes through GDI.
  const Rect area = LineArea(*placement, x, y, text.size(), pixel_size);
  if (area.Empty()) return;
  system_text_.Mark(area);
  const int left = area.left, top = area.top;
  const int band_width = area.right - left, band_height = area.bottom - top;

  DibContext band(band_width, band_height);
  if (band.Bits() == nullptr) return;
  for (int row = 0; row < band_height; ++row) {
    std::copy_n(&pixels_[static_cast<std::size_t>(top + row) * width_ + left], band_width,
                band.Bits() + static_cast<std::ptrdiff_t>(row) * band_width);
  }
  HFONT font =
      CreateFontW(-static_cast<int>(std::lround(pixel_size)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
  const HGDIOBJ old_font = SelectObject(band.Dc(), font);
  SetBkMode(band.Dc(), TRANSPARENT);
  SetTextColor(band.Dc(), color);  // Color is 0x00BBGGRR, as a COLORREF
  SetTextAlign(band.Dc(), TA_TOP | TA_LEFT | TA_NOUPDATECP);
  // (x, y) is the top-left corner of the line.
  TextOutW(band.Dc(), x - left, y - top, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()));
  GdiFlush();
  SelectObject(band.Dc(), old_font);
  DeleteObject(font);
  for (int row = 0; row < band_height; ++row) {
    const std::uint32_t* source = band.Bits() + static_cast<std::ptrdiff_t>(row) * band_width;
    std::uint32_t* target = &pixels_[static_cast<std::size_t>(top + row) * width_ + left];
    // GDI may write the unused top byte; the canvas keeps it zero.
    for (int column = 0; column < band_width; ++column) target[column] = source[column] & 0xFFFFFF;
  }
}

}  // namespace platform
