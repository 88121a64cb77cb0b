#pragma once

// A recording file's lines as text, whether the recorder compressed it or not, for tests that
// read a recording whole or change it; and text written back as a (plain) recording file.
#include <cstdio>
#include <string>

#include "record/line_source.h"

inline std::string RecordingText(const std::string& path) {
  std::string error;
  const std::unique_ptr<record::LineSource> lines = record::LineSource::OpenFile(path, error);
  std::string text, line;
  while (lines != nullptr && lines->Next(line) == record::LineSource::Result::kLine) text += line + "\n";
  return text;
}

inline bool WriteRecordingText(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}
