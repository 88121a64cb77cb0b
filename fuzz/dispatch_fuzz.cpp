// Any bytes through whole dispatch ticks, the way a server's stream reaches them: cut into
// chunks, each chunk widened to UTF-16 and appended to receiveBuffer, then one tick. The hooks
// stand in for the window: avatars are kept in a set whose names ignore the case of A-Z, as
// window components do. After every tick the roster must be consistent and within its bounds.
//
// Input: the first byte is a header. Its low three bits give how many chunk sizes follow (each
// byte one size, 1 to 256, used in turn; none: the rest is one chunk), and its top bit picks
// Windows-1252 over plain widening. Seeds are text, so they start with '0' (one chunk, widened).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "protocol/client_hooks.h"
#include "protocol/dispatch.h"
#include "protocol/roster.h"
#include "text/codepage.h"
#include "text/name_fold.h"
#include "text/unicode_categories.h"

namespace {

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// Each byte through Windows-1252, as the receive event decodes it, or plainly widened.
char16_t Widen(std::uint8_t byte, bool cp1252) {
  static const std::u16string kCp1252 = [] {
    std::string every_byte(256, '\0');
    for (int b = 0; b < 256; ++b) every_byte[static_cast<std::size_t>(b)] = static_cast<char>(b);
    return text::FromCodePage(every_byte);
  }();
  return cp1252 ? kCp1252[byte] : byte;
}

std::u16string Fold(std::u16string_view name) {
  std::u16string folded(name);
  for (char16_t& c : folded) c = text::FoldNameUnit(c);
  return folded;
}

// The window's naming rule: at most 255 units, a letter or underscore first, then letters,
// decimal digits and underscores, each unit judged by its Unicode category.
bool IsComponentName(std::u16string_view name) {
  if (name.empty() || name.size() > 255) return false;
  if (name[0] != u'_' && !text::IsLetterUnit(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [](char16_t c) { return c == u'_' || text::IsLetterUnit(c) || text::IsDecimalDigitUnit(c); });
}

class FakeWindow final : public protocol::ClientHooks, public protocol::RosterHooks {
 public:
  void LogLine(std::u16string_view) override { ++logged; }
  void RefreshStatusTitle() override {}
  void SendLine(std::u16string_view) override { ++sent; }
  std::size_t ReceiveWaitingLines(std::size_t) override { return 0; }
  void HandlePong() override {}
  bool AvatarExists(std::u16string_view player) override { return avatars.contains(Fold(player)); }
  bool CreateAvatar(std::u16string_view player) override {
    std::u16string name = u"Player_";
    name += player;
    if (!IsComponentName(name)) return false;
    return avatars.insert(Fold(player)).second;
  }
  void DestroyAvatar(std::u16string_view player) override { avatars.erase(Fold(player)); }

  std::set<std::u16string> avatars;
  std::size_t logged = 0;
  std::size_t sent = 0;
};

// Avatars and players pair off: one player for every avatar, under the same folded name.
void CheckRoster(const protocol::Roster& roster, const FakeWindow& window) {
  Check(roster.Size() <= protocol::kMaxRemotePlayers);
  std::set<std::u16string> players;
  for (const protocol::RemotePlayer& player : roster.Players()) players.insert(Fold(player.name));
  Check(players.size() == roster.Size());
  Check(players == window.avatars);
}

}  // namespace

// Each tick splits again the part of an endless line that has come so far, so an input's cost
// grows with the square of its length; past this much the input is not used. Endless lines at
// full size are the hostile-server tests' business.
constexpr std::size_t kMaxInput = 8 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  size = std::min(size, kMaxInput);
  const std::uint8_t header = data[0];
  const bool cp1252 = (header & 0x80) != 0;
  std::size_t offset = 1;
  std::vector<std::size_t> chunk_sizes;
  for (std::size_t i = 0; i < (header & 7u) && offset < size; ++i) chunk_sizes.push_back(data[offset++] + 1u);

  std::u16string receiveBuffer;
  bool lastLineEndedWithCr = false;
  protocol::JsonRef lastMessage;
  const std::u16string username = u"qH7";
  protocol::Roster roster;
  const std::uint64_t connections_lost = 0;
  FakeWindow window;

  std::size_t next = 0;
  while (offset < size) {
    const std::size_t chunk =
        chunk_sizes.empty() ? size - offset : std::min(chunk_sizes[next++ % chunk_sizes.size()], size - offset);
    for (std::size_t i = 0; i < chunk; ++i) receiveBuffer += Widen(data[offset + i], cp1252);
    offset += chunk;

    const std::size_t logged_before = window.logged;
    const std::size_t sent_before = window.sent;
    protocol::DispatchReceivedLines(
        {receiveBuffer, lastLineEndedWithCr, lastMessage, username, roster, connections_lost}, window, window);
    CheckRoster(roster, window);
    Check(receiveBuffer.size() <= protocol::kMaxUnfinishedLine + chunk);
    // A login reply answers a line that was logged first.
    Check(window.sent - sent_before <= window.logged - logged_before);
  }
  return 0;
}
