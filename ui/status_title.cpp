#include "status_title.h"

#include <utility>

#include "protocol/decimal_text.h"

namespace ui {

namespace {

// The title's pieces in order, given to `out` as text and as numbers: the one place that says
// what the title reads, whether it is being built or compared.
template <typename Out>
void ComposeStatusTitle(Out& out, const client::ClientState& state) {
  out.Text(u"\U0001F3D3Ping: ");
  // A stalled link shows how long its Ping has waited: the last latency measured would tell the
  // player the link is fine.
  out.Decimal(state.pingWait != 0 ? state.pingWait : state.ping);
  out.Text(u" | Status: ");
  out.Text(state.statusText);
  out.Text(u" | ID: ");
  out.Text(state.username);
  out.Text(u" | FPS: ");
  out.Decimal(state.fps);
  out.Text(u" | Players: ");
  out.Decimal(static_cast<std::int64_t>(state.connection.roster.Size()) + 1);
}

class TitleBuilder {
 public:
  void Text(std::u16string_view piece) { title += piece; }
  void Decimal(std::int64_t value) { protocol::AppendDecimal(title, value); }

  std::u16string title;
};

// Consumes a caption piece by piece for as long as it goes on as the title would.
class CaptionReader {
 public:
  explicit CaptionReader(std::u16string_view caption) : rest_(caption) {}

  void Text(std::u16string_view piece) {
    matches_ = matches_ && rest_.starts_with(piece);
    if (matches_) rest_.remove_prefix(piece.size());
  }
  void Decimal(std::int64_t value) {
    const protocol::DecimalDigits digits(value);
    for (const char digit : digits.View()) {
      matches_ = matches_ && !rest_.empty() && rest_.front() == static_cast<char16_t>(digit);
      if (matches_) rest_.remove_prefix(1);
    }
  }
  bool ReadToTheEnd() const { return matches_ && rest_.empty(); }

 private:
  std::u16string_view rest_;
  bool matches_ = true;
};

}  // namespace

std::u16string StatusTitle(const client::ClientState& state) {
  TitleBuilder builder;
  ComposeStatusTitle(builder, state);
  return std::move(builder.title);
}

bool StatusTitleReads(std::u16string_view caption, const client::ClientState& state) {
  CaptionReader reader(caption);
  ComposeStatusTitle(reader, state);
  return reader.ReadToTheEnd();
}

void RefreshStatusTitle(platform::Window& window, const client::ClientState& state) {
  if (StatusTitleReads(window.Caption(), state)) return;
  window.SetCaption(StatusTitle(state));
}

void StartFrameRateSampler(platform::Timer& sampler, client::ClientState& state) {
  if (sampler.Enabled()) return;
  state.frameCount = 0;
  sampler.SetEnabled(true);
}

void SampleFrameRate(platform::Window& window, client::ClientState& state) {
  state.fps = state.frameCount;
  state.frameCount = 0;
  RefreshStatusTitle(window, state);
}

}  // namespace ui
