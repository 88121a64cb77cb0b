#!/usr/bin/env bash
# scripts/gen-unicode-categories.sh: regenerates text/unicode_category_ranges.inc, the letter and
# decimal-digit ranges of the UTF-16 units, from the ICU installed here (libicu-dev), and beside
# its test tests/text/unicode_assigned_ranges.inc, the Unicode version that table is of and the
# units assigned in it. The test compares the table with any ICU on the units both Unicode
# versions assign, so a newer ICU alone does not call for a new table; run this to move the table
# to the installed ICU's Unicode version.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck disable=SC2046  # pkg-config prints several flags
g++ -std=c++20 -Wall -Wextra -Werror "$repo/scripts/unicode_categories_gen.cpp" -o "$work/generate" \
  $(pkg-config --cflags --libs icu-uc)
"$work/generate" >"$work/ranges.inc"
"$work/generate" assigned >"$work/assigned.inc"
mv "$work/ranges.inc" "$repo/text/unicode_category_ranges.inc"
mv "$work/assigned.inc" "$repo/tests/text/unicode_assigned_ranges.inc"
echo "wrote text/unicode_category_ranges.inc and tests/text/unicode_assigned_ranges.inc"
