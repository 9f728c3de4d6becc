#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (preset "fuzz": clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for SECONDS (default 30) on the seeds in
# tests/data. The corpus grows in build/fuzz/corpus/<target> from one run to the next; an
# input that fails is kept in build/fuzz/findings/<target>/ and the script ends with status 1
# after the remaining targets ran.
# SKERRA_FUZZ_SEED fixes libFuzzer's seed so that a run can be repeated; unset (or 0), each
# run explores from a new seed.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
seed="${SKERRA_FUZZ_SEED:-0}"
shift || true
scripts/install-deps.sh fuzz
scripts/build.sh fuzz

data=tests/data
declare -A seeds=(
    [fuzz_reading_document]="$data/texts"
    [fuzz_text_blocks]="$data/texts"
    [fuzz_markdown_sections]="$data/texts"
    [fuzz_capture_fixture]="$data/fixtures"
    [fuzz_scene]="$data/scenes"
    [fuzz_replay]="$data/traces $data/fixtures"
    [fuzz_command_line]="$data/arguments"
    [fuzz_preferences]="$data/preferences"
)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_reading_document fuzz_text_blocks
    fuzz_markdown_sections fuzz_capture_fixture fuzz_scene fuzz_replay fuzz_command_line
    fuzz_preferences)

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The preferences store warns about every damaged file it meets.
export QT_LOGGING_RULES="skerra.*=false"
failed=()
for target in "${targets[@]}"; do
    corpus="build/fuzz/corpus/$target"
    findings="build/fuzz/findings/$target"
    log="build/fuzz/logs/$target.log"
    mkdir -p "$corpus" "$findings" "$(dirname "$log")"
    # shellcheck disable=SC2086 # the seed folders are a list
    if "build/fuzz/fuzz/$target" -max_total_time="$seconds" -seed="$seed" -timeout=10 -rss_limit_mb=2048 \
        -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" ${seeds[$target]} >"$log" 2>&1; then
        result="nothing found"
    else
        result="FOUND: $(grep -m1 -E 'SUMMARY|ERROR|property violated|deadly signal' "$log" || echo "see $log")"
        failed+=("$target")
    fi
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
    coverage="$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | cut -d' ' -f2 || true)"
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, coverage ${coverage:-?}, corpus $(find "$corpus" -type f | wc -l) files: $result"
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]} (inputs in build/fuzz/findings, logs in build/fuzz/logs)" >&2
    exit 1
fi
