#include "platform/core/png_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <wincodec.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "platform/core/file_error_text.h"

namespace platform {
namespace {

// A COM interface released when it goes.
template <typename Interface>
class Com {
 public:
  Com() = default;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface** Out() { return &pointer_; }
  Interface* Get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

std::string Why(HRESULT result) {
  // A full disk in the words the Linux build has for it, whichever layer of the encoder met it.
  if (result == HRESULT_FROM_WIN32(ERROR_DISK_FULL) || result == HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL) ||
      result == STG_E_MEDIUMFULL) {
    return FileErrorText(ENOSPC);
  }
  // The system's own words ("Access is denied."), in UTF-8, without the full stop and line end.
  wchar_t* text = nullptr;
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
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
  if (!why.empty()) return why;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
  return std::string("error ") + code;
}

// WIC's encoder writing the pixels into `path`: the first failure's HRESULT.
HRESULT Encode(const std::filesystem::path& path, const std::uint32_t* pixels, int width, int height) {
  Com<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out()));
  if (FAILED(result)) return result;
  Com<IWICStream> stream;
  if (FAILED(result = factory->CreateStream(stream.Out()))) return result;
  if (FAILED(result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE))) return result;
  Com<IWICBitmapEncoder> encoder;
  if (FAILED(result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Out()))) return result;
  if (FAILED(result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) return result;
  Com<IWICBitmapFrameEncode> frame;
  if (FAILED(result = encoder->CreateNewFrame(frame.Out(), nullptr))) return result;
  if (FAILED(result = frame->Initialize(nullptr))) return result;
  if (FAILED(result = frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height)))) return result;
  // 0x00RRGGBB in memory is blue, green, red and an unused byte: WIC's 32bppBGR.
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  if (FAILED(result = frame->SetPixelFormat(&format))) return result;
  if (format != GUID_WICPixelFormat32bppBGR) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
  const UINT stride = static_cast<UINT>(width) * 4;
  result = frame->WritePixels(static_cast<UINT>(height), stride, stride * static_cast<UINT>(height),
                              reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(pixels)));
  if (FAILED(result)) return result;
  if (FAILED(result = frame->Commit())) return result;
  return encoder->Commit();
}

}  // namespace

std::optional<std::string> WritePngFile(const std::filesystem::path& path, const std::uint32_t* pixels, int width,
                                        int height) {
  // COM on this thread for the encoder's sake; a thread that has it already keeps its own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const HRESULT result = Encode(path, pixels, width, height);
  if (SUCCEEDED(com)) CoUninitialize();
  if (SUCCEEDED(result)) return std::nullopt;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return Why(result);
}

}  // namespace platform
