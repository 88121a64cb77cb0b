#include "platform/core/png_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <objbase.h>
#include <wincodec.h>

#include <cerrno>
#include <cstdio>
#include <string>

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

// WIC's encoder writing the pixels as a PNG file's bytes into `png`: the first failure's HRESULT.
HRESULT Encode(const std::uint32_t* pixels, int width, int height, std::string& png) {
  Com<IWICImagingFactory> factory;
  HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory.Out()));
  if (FAILED(result)) return result;
  Com<IStream> memory;
  if (FAILED(result = CreateStreamOnHGlobal(nullptr, TRUE, memory.Out()))) return result;
  Com<IWICStream> stream;
  if (FAILED(result = factory->CreateStream(stream.Out()))) return result;
  if (FAILED(result = stream->InitializeFromIStream(memory.Get()))) return result;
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
  if (FAILED(result = encoder->Commit())) return result;
  STATSTG written{};
  if (FAILED(result = memory->Stat(&written, STATFLAG_NONAME))) return result;
  png.resize(static_cast<std::size_t>(written.cbSize.QuadPart));
  LARGE_INTEGER start{};
  if (FAILED(result = memory->Seek(start, STREAM_SEEK_SET, nullptr))) return result;
  ULONG read = 0;
  if (FAILED(result = memory->Read(png.data(), static_cast<ULONG>(png.size()), &read))) return result;
  png.resize(read);
  return S_OK;
}

bool WriteWhole(HANDLE file, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (WriteFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) == 0) {
      return false;
    }
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

NewPngFile WritePngFile(const std::filesystem::path& path, const std::uint32_t* pixels, int width, int height) {
  // Made here, only where nothing has the name (CREATE_NEW: a link there counts as a file), and
  // written through this handle: WIC's own file stream would open the path again, over whatever
  // is there. Made first also so that the player reads why it cannot be.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {.nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS,
            .error = Why(HRESULT_FROM_WIN32(error))};
  }
  // COM on this thread for the encoder's sake; a thread that has it already keeps its own.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  std::string png;
  HRESULT result = Encode(pixels, width, height, png);
  if (SUCCEEDED(com)) CoUninitialize();
  if (SUCCEEDED(result) && !WriteWhole(file, png)) result = HRESULT_FROM_WIN32(GetLastError());
  if (CloseHandle(file) == 0 && SUCCEEDED(result)) result = HRESULT_FROM_WIN32(GetLastError());
  if (SUCCEEDED(result)) return {};
  // The file is ours: made above, by this name.
  DeleteFileW(path.c_str());
  return {.error = Why(result)};
}

}  // namespace platform
