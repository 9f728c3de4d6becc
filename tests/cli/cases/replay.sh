# SPDX-License-Identifier: GPL-3.0-or-later
# skerra-cli replay: fixtures resolve to their text; traces replay candidate by candidate.
replay_data="$here/../data"
replay_dir="$(mktemp -d)"
printf '{"operation": "normalize", "source": "a\\u0000b"' >"$replay_dir/truncated.json"
printf '{"operation": "summarise", "source": "x"}' >"$replay_dir/unknown-operation.json"
printf '[1, 2]' >"$replay_dir/array.json"
printf '{"operation": "paragraph", "source": "x", "selectionStart": 1e5555}' >"$replay_dir/huge-number.json"
printf '{"candidates": [{"accepted": "No fixture."}]}' >"$replay_dir/accepted-text.json"
printf '{"candidates": [{"method": 7, "accepted": true}]}' >"$replay_dir/method-number.json"

# Runs CMD... and compares its standard output with $replay_expected exactly.
replay_prints() {
    local got
    got="$("$@")" || return 1
    [ "$got" = "$replay_expected" ] || { echo "got: $got" >&2; return 1; }
}

replay_expected='{"text":"The second paragraph holds the pointer."}'
check replay-paragraph-fixture 0 replay_prints "$cli" replay "$replay_data/fixtures/paragraph.json"
check replay-fixture-stdin 0 replay_prints sh -c '"$1" replay - <"$2"' _ "$cli" "$replay_data/fixtures/paragraph.json"
replay_expected='{"text":"Results\n\nFirst finding.\n\nSecond finding."}'
check replay-section-from-context 0 replay_prints "$cli" replay "$replay_data/fixtures/section-context.json"
replay_expected='{"text":null}'
check replay-absent-text 0 replay_prints sh -c 'echo "{\"operation\": \"paragraph\", \"source\": \"x\"}" | "$1" replay -' _ "$cli"

check replay-trace-reproduces 0 "$cli" replay "$replay_data/traces/replays.json"
check replay-trace-mismatch 1 "$cli" replay "$replay_data/traces/mismatch.json"
check replay-trace-mismatch-after-good-file 1 "$cli" replay "$replay_data/fixtures/paragraph.json" "$replay_data/traces/mismatch.json"

check replay-missing-file 2 "$cli" replay "$replay_dir/nope.json"
check replay-malformed-json 2 "$cli" replay "$replay_dir/truncated.json"
check replay-number-too-large 2 "$cli" replay "$replay_dir/huge-number.json"
check replay-unknown-operation 2 "$cli" replay "$replay_dir/unknown-operation.json"
check replay-not-an-object 2 "$cli" replay "$replay_dir/array.json"
check replay-trace-accepted-not-a-truth-value 2 "$cli" replay "$replay_dir/accepted-text.json"
check replay-trace-method-not-a-string 2 "$cli" replay "$replay_dir/method-number.json"
check replay-no-arguments 2 "$cli" replay
check replay-two-case-keys 2 "$cli" replay "$replay_data/fixtures/two-case-keys.json"
replay_reason() {
    local message
    message="$("$cli" replay "$replay_data/fixtures/two-case-keys.json" 2>&1 >/dev/null)"
    [[ "$message" == *'Invalid number of keys found, expected one.'* ]]
}
check replay-two-case-keys-reason 0 replay_reason
rm -rf "$replay_dir"
