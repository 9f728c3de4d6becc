# SPDX-License-Identifier: GPL-3.0-or-later
# skerra-cli plan: the reading plan of a text as JSON Lines.
plan_dir="$(mktemp -d)"
printf 'One two. Three \xf0\x9f\x98\x80 four!\n' >"$plan_dir/text.txt"
printf 'ok \xff\xfe bad\n' >"$plan_dir/invalid.txt"
: >"$plan_dir/empty.txt"

# Compares the plan printed by CMD... with the list of (text, range, sentence, sentenceEnd,
# duration, focal) rows given as a Python literal in $plan_expected (check itself has a
# local named "expected").
plan_matches() {
    "$@" | python3 -c '
import json, sys
expected = eval(sys.argv[1])
rows = [json.loads(line) for line in sys.stdin]
keys = ["index", "text", "range", "sentence", "sentenceEnd", "duration", "focal"]
assert all(list(r.keys()) == keys for r in rows), rows
assert [r["index"] for r in rows] == list(range(len(rows))), rows
got = [(r["text"], r["range"], r["sentence"], r["sentenceEnd"], round(r["duration"], 9), r["focal"]) for r in rows]
assert got == expected, got
' "$plan_expected"
}

plan_expected='[("One", [0, 3], 0, False, 0.2, 1), ("two.", [4, 4], 0, True, 0.4, 1),
  ("Three", [9, 5], 1, False, 0.2, 1), ("\U0001F600", [15, 2], 1, False, 0.2, 0),
  ("four!", [18, 5], 1, True, 0.4, 1)]'
check plan-file 0 plan_matches "$cli" plan "$plan_dir/text.txt"
check plan-stdin 0 plan_matches sh -c '"$1" plan <"$2"' _ "$cli" "$plan_dir/text.txt"
check plan-stdin-dash 0 plan_matches sh -c '"$1" plan - <"$2"' _ "$cli" "$plan_dir/text.txt"
check plan-options-after-file 0 plan_matches "$cli" plan "$plan_dir/text.txt" --wpm 300

plan_expected='[("One", [0, 3], 0, False, 1.0, 1), ("two.", [4, 4], 0, True, 2.0, 1),
  ("Three", [9, 5], 1, False, 1.0, 1), ("\U0001F600", [15, 2], 1, False, 1.0, 0),
  ("four!", [18, 5], 1, True, 2.0, 1)]'
check plan-wpm-clamped-low 0 plan_matches "$cli" plan --wpm 10 "$plan_dir/text.txt"
check plan-wpm-negative 0 plan_matches "$cli" plan --wpm=-400 "$plan_dir/text.txt"
plan_expected='[("One", [0, 3], 0, False, 0.066666667, 1), ("two.", [4, 4], 0, True, 0.133333333, 1),
  ("Three", [9, 5], 1, False, 0.066666667, 1), ("\U0001F600", [15, 2], 1, False, 0.066666667, 0),
  ("four!", [18, 5], 1, True, 0.133333333, 1)]'
check plan-wpm-clamped-high 0 plan_matches "$cli" plan --wpm 99999999999999999999 "$plan_dir/text.txt"

plan_expected='[("ok", [0, 2], 0, False, 0.2, 1), ("\ufffd\ufffd", [3, 2], 0, False, 0.2, 1), ("bad", [6, 3], 0, True, 0.2, 1)]'
check plan-invalid-utf8-replaced 0 plan_matches "$cli" plan "$plan_dir/invalid.txt"
check plan-empty-prints-nothing 0 sh -c '[ -z "$("$1" plan "$2")" ]' _ "$cli" "$plan_dir/empty.txt"
check plan-white-space-only 0 sh -c '[ -z "$(printf " \t\n" | "$1" plan)" ]' _ "$cli"

# Words of a script without spaces, the pauses of its marks (a Chinese character counts as
# two letters), and a sentence that goes on after an abbreviation of the text's language.
printf '我喜欢读书。你呢？' >"$plan_dir/chinese.txt"
plan_expected='[("我", [0, 1], 0, False, 0.2, 0), ("喜欢", [1, 2], 0, False, 0.2, 1),
  ("读书。", [3, 3], 0, True, 0.4, 1), ("你", [6, 1], 1, False, 0.2, 0), ("呢？", [7, 2], 1, True, 0.4, 0)]'
check plan-chinese 0 plan_matches "$cli" plan "$plan_dir/chinese.txt"
printf 'Er mag z. B. Äpfel. Er kam.' >"$plan_dir/german.txt"
plan_expected='[("Er", [0, 2], 0, False, 0.2, 1), ("mag", [3, 3], 0, False, 0.2, 1),
  ("z.", [7, 2], 0, False, 0.4, 0), ("B.", [10, 2], 0, False, 0.4, 0), ("Äpfel.", [13, 6], 0, True, 0.4, 1),
  ("Er", [20, 2], 1, False, 0.2, 1), ("kam.", [23, 4], 1, True, 0.4, 1)]'
check plan-language 0 plan_matches "$cli" plan --language de "$plan_dir/german.txt"
check plan-language-joined 0 plan_matches "$cli" plan --language=de-AT "$plan_dir/german.txt"
check plan-language-missing 2 "$cli" plan "$plan_dir/german.txt" --language
check plan-language-empty 2 "$cli" plan --language= "$plan_dir/german.txt"

check plan-missing-file 2 "$cli" plan "$plan_dir/absent.txt"
check plan-directory 2 "$cli" plan "$plan_dir"
check plan-empty-file-name 2 "$cli" plan ""
check plan-wpm-not-integer 2 "$cli" plan --wpm fast "$plan_dir/text.txt"
check plan-wpm-fraction 2 "$cli" plan --wpm 250.5 "$plan_dir/text.txt"
check plan-wpm-empty 2 "$cli" plan --wpm= "$plan_dir/text.txt"
check plan-wpm-missing-value 2 "$cli" plan --wpm
check plan-unknown-option 2 "$cli" plan --fast "$plan_dir/text.txt"
check plan-too-many-files 2 "$cli" plan "$plan_dir/text.txt" "$plan_dir/text.txt"
check plan-error-names-the-reason 0 sh -c \
    '"$1" plan --wpm fast 2>&1 >/dev/null | grep -qx "skerra-cli: --wpm needs an integer, got .fast."' _ "$cli"

rm -rf "$plan_dir"
