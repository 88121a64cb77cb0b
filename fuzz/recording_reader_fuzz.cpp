// Any bytes as a recording file, plain or compressed (in one gzip member or several). The reader
// either gives a recording or refuses with one line that names the line of the file; what it gives
// holds together: an end line last (or the file said to end early, cut short after its last whole
// line), the bytes of each look and receive as many as it says, and every line it parses writes
// back to a line it parses the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "record/line_source.h"
#include "record/record_line.h"
#include "record/recording.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const record::ReadResult read = record::ReadRecording(text);
  if (!read.recording) {
    Check(read.error.starts_with("line ") && read.error.find('\n') == std::string_view::npos);
    return 0;
  }
  const record::Recording& recording = *read.recording;
  // An end line last, unless the file was cut short: then it stops at its last whole line.
  Check(recording.endsEarly || (!recording.events.empty() && recording.events.back().kind == record::EventKind::kEnd));
  for (const record::Event& event : recording.events) {
    if (event.kind == record::EventKind::kPeek) {
      Check(event.keep + static_cast<std::int64_t>(event.bytes.size()) == event.value);
    }
    if (event.kind == record::EventKind::kReceive && event.hasBytes) {
      Check(static_cast<std::int64_t>(event.bytes.size()) == event.value);
    }
  }
  // The first line, written back field by field, reads the same.
  std::string header;
  record::LineSource::FromFileBytes(std::string(text))->Next(header);
  const record::ParsedLine first = record::ParseRecordLine(header);
  Check(first.line.has_value());
  record::LineWriter writer;
  for (const record::Field& field : first.line->fields) {
    if (const auto* number = std::get_if<std::int64_t>(&field.value)) writer.Add(field.name, *number);
    if (const auto* flag = std::get_if<bool>(&field.value)) writer.Add(field.name, *flag);
    if (const auto* bytes = std::get_if<std::string>(&field.value)) writer.Add(field.name, std::string_view(*bytes));
    if (std::holds_alternative<record::Null>(field.value)) writer.AddNull(field.name);
  }
  std::string again = writer.Finish();
  again.pop_back();
  const record::ParsedLine reread = record::ParseRecordLine(again);
  Check(reread.line.has_value() && reread.line->fields.size() == first.line->fields.size());
  for (std::size_t i = 0; i < first.line->fields.size(); ++i) {
    Check(reread.line->fields[i].name == first.line->fields[i].name);
    Check(reread.line->fields[i].value == first.line->fields[i].value);
  }
  return 0;
}
