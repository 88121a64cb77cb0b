// game-ico PATH SIZE...: writes the program's icon as a Windows .ico file holding one picture
// per SIZE, for the resource script that gives the .exe files their icon. It runs on the build
// machine during the cross build, so it needs nothing but the icon's drawing code.
//
// Each picture is stored as a Windows icon bitmap: a BITMAPINFOHEADER whose height counts the
// colour rows and the mask rows together, 32-bit BGRA rows bottom-up with straight alpha, then
// the 1-bit AND mask (set where the picture is transparent), each of its rows padded to 4 bytes.
// Bitmaps rather than the PNG that large icons may hold: PNG needs a compressor, and the
// installer and the zip compress the programs anyway.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "game_icon.h"

namespace {

constexpr int kMinSize = 16, kMaxSize = 256;
constexpr std::uint32_t kDirectorySize = 6, kEntrySize = 16, kBitmapHeaderSize = 40;

class LittleEndian {
 public:
  void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void U16(std::uint32_t value) {
    U8(value & 0xFF);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value & 0xFFFF);
    U16(value >> 16);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

std::uint32_t MaskRowBytes(int size) { return static_cast<std::uint32_t>((size + 31) / 32 * 4); }

std::uint32_t PictureBytes(int size) {
  const auto side = static_cast<std::uint32_t>(size);
  return kBitmapHeaderSize + side * side * 4 + MaskRowBytes(size) * side;
}

void WritePicture(LittleEndian& out, int size) {
  const std::vector<std::uint32_t> argb = app::DrawGameIcon(size);
  const auto side = static_cast<std::size_t>(size);
  const auto pixel = [&](int x, int y) {
    return argb[static_cast<std::size_t>(y) * side + static_cast<std::size_t>(x)];
  };
  out.U32(kBitmapHeaderSize);
  out.U32(static_cast<std::uint32_t>(size));
  out.U32(static_cast<std::uint32_t>(2 * size));
  out.U16(1);   // planes
  out.U16(32);  // bits per pixel
  out.U32(0);   // BI_RGB
  out.U32(PictureBytes(size) - kBitmapHeaderSize);
  for (int unused = 0; unused < 4; ++unused) out.U32(0);  // resolution, palette
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) out.U32(pixel(x, y));  // 0xAARRGGBB little-endian is B, G, R, A
  }
  for (int y = size - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(MaskRowBytes(size), 0);
    for (int x = 0; x < size; ++x) {
      if ((pixel(x, y) >> 24) == 0) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    }
    for (std::uint8_t byte : row) out.U8(byte);
  }
}

std::vector<std::uint8_t> IcoFile(const std::vector<int>& sizes) {
  LittleEndian out;
  out.U16(0);  // reserved
  out.U16(1);  // an icon, not a cursor
  out.U16(static_cast<std::uint32_t>(sizes.size()));
  std::uint32_t offset = kDirectorySize + kEntrySize * static_cast<std::uint32_t>(sizes.size());
  for (int size : sizes) {
    out.U8(size % 256);  // 256 is written as 0
    out.U8(size % 256);
    out.U8(0);  // colours in a palette: none
    out.U8(0);
    out.U16(1);
    out.U16(32);
    out.U32(PictureBytes(size));
    out.U32(offset);
    offset += PictureBytes(size);
  }
  for (int size : sizes) WritePicture(out, size);
  return out.Bytes();
}

// The sizes on the command line, or none when any is out of range.
std::vector<int> ParseSizes(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    if (size < kMinSize || size > kMaxSize) return {};
    sizes.push_back(size);
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<int> sizes = ParseSizes(argc, argv);
  if (sizes.empty()) {
    std::fprintf(stderr, "usage: game-ico PATH SIZE... (each SIZE from %d to %d)\n", kMinSize, kMaxSize);
    return 2;
  }
  const std::vector<std::uint8_t> ico = IcoFile(sizes);
  std::FILE* file = std::fopen(argv[1], "wb");
  bool written = file != nullptr && std::fwrite(ico.data(), 1, ico.size(), file) == ico.size();
  if (file != nullptr && std::fclose(file) != 0) written = false;
  if (!written) {
    std::fprintf(stderr, "game-ico: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
