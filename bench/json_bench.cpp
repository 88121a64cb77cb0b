// Reading a received line: parse it and read "Type", "Username", "X" and "Y", the way the
// dispatcher does, beside RapidJSON's DOM parse of the same lines as a yardstick. Each benchmark
// iteration reads one line, cycling through typical protocol lines, so the time per iteration is
// the time per line. RapidJSON reads UTF-8; ours reads the UTF-16 form of the same text.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <array>
#include <string>

#include "protocol/json_reader.h"

namespace {

constexpr std::array<const char*, 5> kLines = {
    R"({"Type": "PlayerTick", "Username": "qH7", "X": 56, "Y": 200})",
    R"({"Type":"Ping", "epoc":"1700000000000"})",
    R"({"Type": "PlayerConnect", "Username": "qH7"})",
    R"({"Type":"Pong","epoc":"1700000000000"})",
    R"({"Type":"PlayerConnect","Username":"zK4"})",
};

std::u16string Widen(const char* ascii) { return std::u16string(ascii, ascii + std::char_traits<char>::length(ascii)); }

void LenientReader(benchmark::State& state) {
  std::array<std::u16string, kLines.size()> lines;
  for (std::size_t i = 0; i < kLines.size(); ++i) lines[i] = Widen(kLines[i]);
  std::size_t next = 0;
  for (auto _ : state) {
    const protocol::JsonRef root = protocol::ParseJson(lines[next]);
    const protocol::JsonObject* object = protocol::AsObject(root);
    benchmark::DoNotOptimize(protocol::MemberAsString(object, u"Type"));
    benchmark::DoNotOptimize(protocol::MemberAsString(object, u"Username"));
    benchmark::DoNotOptimize(protocol::MemberAsInteger(object, u"X"));
    benchmark::DoNotOptimize(protocol::MemberAsInteger(object, u"Y"));
    next = next + 1 == lines.size() ? 0 : next + 1;
  }
}
BENCHMARK(LenientReader);

const char* RapidText(const rapidjson::Document& doc, const char* name) {
  const auto member = doc.FindMember(name);
  return member != doc.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

std::int64_t RapidInteger(const rapidjson::Document& doc, const char* name) {
  const auto member = doc.FindMember(name);
  return member != doc.MemberEnd() && member->value.IsInt64() ? member->value.GetInt64() : 0;
}

void RapidJsonDom(benchmark::State& state) {
  std::array<std::string, kLines.size()> lines;
  for (std::size_t i = 0; i < kLines.size(); ++i) lines[i] = kLines[i];
  std::size_t next = 0;
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(lines[next].data(), lines[next].size());
    if (!doc.HasParseError() && doc.IsObject()) {
      benchmark::DoNotOptimize(RapidText(doc, "Type"));
      benchmark::DoNotOptimize(RapidText(doc, "Username"));
      benchmark::DoNotOptimize(RapidInteger(doc, "X"));
      benchmark::DoNotOptimize(RapidInteger(doc, "Y"));
    }
    next = next + 1 == lines.size() ? 0 : next + 1;
  }
}
BENCHMARK(RapidJsonDom);

}  // namespace

BENCHMARK_MAIN();
