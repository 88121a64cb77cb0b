#!/usr/bin/env python3
"""scripts/lib/test_tally.py CTEST_LOG RESULTS_DIR: the tally of a build whose ctest runs one test
per GoogleTest program (the Windows build, under Wine), counted as the Linux build counts: one per
test case. Prints "TOTAL FAILED SKIPPED".

A program that wrote RESULTS_DIR/NAME.xml counts its cases from it: a case with a failure is
failed, a skipped one skipped. A program that ended badly after writing it (a crash at exit) adds
one failure; one that wrote none (it crashed, hung or is no GoogleTest program) counts as one
test, failed unless ctest says it passed."""
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

log_path, results = sys.argv[1:]
# "  3/21 Test  #3: codepage_tests ...................   Passed    0.51 sec"
line = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.*\s*(\S.*?)\s+[\d.]+ sec$")
total = failed = skipped = 0
with open(log_path, encoding="utf-8", errors="replace") as log:
    outcomes = {m.group(1): m.group(2) for m in map(line.match, log) if m}
for name, outcome in sorted(outcomes.items()):
    passed = outcome == "Passed"
    report = os.path.join(results, name + ".xml")
    try:
        cases = ElementTree.parse(report).getroot().iter("testcase")
    except (OSError, ElementTree.ParseError):
        total += 1
        failed += 0 if passed else 1
        continue
    case_failures = 0
    for case in cases:
        total += 1
        if case.find("failure") is not None or case.find("error") is not None:
            case_failures += 1
        elif case.find("skipped") is not None or case.get("result") == "skipped":
            skipped += 1
    failed += case_failures
    if not passed and case_failures == 0:
        total += 1
        failed += 1
print(total, failed, skipped)
