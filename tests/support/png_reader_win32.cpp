/*
 * Decodes the first frame of a PNG through WIC, converts it to 32-bit BGR and copies it into a
 * packed vector. The COM calls form one chain in which a failure stops the rest and leaves the
 * result empty.
 */
#include "tests/support/png_reader.h"

#include <windows.h>
// After windows.h, which it needs.
#include <wincodec.h>

namespace {

// Owns one COM reference and releases it at scope end. The raw pointer is open so that creating
// calls can fill it; a copy would release the same reference twice.
template <typename Interface>
struct Released {
  Interface* pointer = nullptr;
  ~Released() {
    if (pointer != nullptr) pointer->Release();
  }
};

}  // namespace

std::optional<PngPicture> ReadPngFile(const std::filesystem::path& path) {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::optional<PngPicture> picture;
  {
    // The inner block ends before CoUninitialize, so these references are released while COM is
    // still up.
    Released<IWICImagingFactory> factory;
    Released<IWICBitmapDecoder> decoder;
    Released<IWICBitmapFrameDecode> frame;
    Released<IWICFormatConverter> converter;
    UINT width = 0, height = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   reinterpret_cast<void**>(&factory.pointer))) &&
        SUCCEEDED(factory.pointer->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                             WICDecodeMetadataCacheOnDemand, &decoder.pointer)) &&
        SUCCEEDED(decoder.pointer->GetFrame(0, &frame.pointer)) &&
        SUCCEEDED(factory.pointer->CreateFormatConverter(&converter.pointer)) &&
        SUCCEEDED(converter.pointer->Initialize(frame.pointer, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                                nullptr, 0.0, WICBitmapPaletteTypeCustom)) &&
        SUCCEEDED(converter.pointer->GetSize(&width, &height))) {
      PngPicture read;
      read.width = static_cast<int>(width);
      read.height = static_cast<int>(height);
      read.pixels.resize(static_cast<std::size_t>(width) * height);
      if (SUCCEEDED(converter.pointer->CopyPixels(nullptr, width * 4, width * height * 4,
                                                  reinterpret_cast<BYTE*>(read.pixels.data())))) {
        // The fourth byte of this format carries no colour, so it is cleared to give 0x00RRGGBB.
        for (std::uint32_t& pixel : read.pixels) pixel &= 0x00FFFFFF;
        picture = std::move(read);
      }
    }
  }
  // A repeated initialisation (S_FALSE) also counts as success and needs this matching call; a
  // failed one must not have it.
  if (SUCCEEDED(com)) CoUninitialize();
  return picture;
}
