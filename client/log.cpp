#include "log.h"

#include <cstdio>
#include <string>

#include "platform/core/standard_output.h"
#include "text/codepage.h"
#include "visible_controls.h"

namespace client {

namespace {
// A file or a pipe gets the bytes exactly as they came. A terminal would act on the control
// bytes a server put in a line (retitle, recolour, set the clipboard), so it gets them as
// visible text; a line without any, every line of a well-behaved server, is written as it is.
void WriteToStandardOutput(const std::string& bytes) {
  if (platform::StandardOutputIsTerminal() && HasControlBytes(bytes)) {
    const std::string shown = EscapeControlBytes(bytes);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  } else {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}
}  // namespace

void Log::Line(std::u16string_view text) {
  const std::string bytes = text::ToCodePage(text);
  if (to_standard_output_) WriteToStandardOutput(bytes);
  if (sink_) sink_(bytes);
}

}  // namespace client
