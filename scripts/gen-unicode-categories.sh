#!/usr/bin/env bash
# scripts/gen-unicode-categories.sh: regenerates text/unicode_category_ranges.inc, the letter and
# decimal-digit ranges of the UTF-16 units, from the ICU installed here (libicu-dev). Run it when
# the test that compares the table with ICU fails after an ICU upgrade.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2046  # pkg-config prints several flags
g++ -std=c++20 -Wall -Wextra -Werror "$repo/scripts/unicode_categories_gen.cpp" -o "$work/generate" \
  $(pkg-config --cflags --libs icu-uc)
"$work/generate" >"$work/ranges.inc"
mv "$work/ranges.inc" "$repo/text/unicode_category_ranges.inc"
echo "wrote text/unicode_category_ranges.inc"
