#pragma once

#include <cstddef>
#include <string_view>

// Header-only, so that code which knows nothing else of the platform (the roster) can compare
// player names the way the window compares its components' names.
namespace text {

// Component names, and so the player names behind remote avatars, compare ignoring the case of
// A-Z only: "abc" and "ABC" name one component, "Ä" and "ä" two.
constexpr char16_t FoldNameUnit(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Hash and equality that ignore the case of A-Z, for looking names up without copying them.
struct FoldedNameHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view name) const {
    // FNV-1a over the folded units.
    std::size_t hash = 14695981039346656037ull;
    for (char16_t unit : name) hash = (hash ^ FoldNameUnit(unit)) * 1099511628211ull;
    return hash;
  }
};
struct FoldedNameEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (FoldNameUnit(a[i]) != FoldNameUnit(b[i])) return false;
    }
    return true;
  }
};

}  // namespace text
