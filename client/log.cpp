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
void AppendForStandardOutput(const std::string& bytes, std::string& out) {
  if (platform::StandardOutputIsTerminal() && HasControlBytes(bytes)) {
    out += EscapeControlBytes(bytes);
  } else {
    out += bytes;
  }
  out += "\r\n";
}
}  // namespace

void Log::Line(std::u16string_view text) {
  const std::string bytes = text::ToCodePage(text);
  if (to_standard_output_) {
    AppendForStandardOutput(bytes, waiting_);
    if (batch_depth_ == 0) Flush();
  }
  if (sink_) sink_(bytes);
}

void Log::Flush() {
  if (waiting_.empty()) return;
  std::fwrite(waiting_.data(), 1, waiting_.size(), stdout);
  std::fflush(stdout);
  waiting_.clear();
}

}  // namespace client
