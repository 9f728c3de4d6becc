#!/usr/bin/env bash
# Installs what is missing, builds Skerra and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh build
scripts/build.sh default
exec build/default/cli/skerra-cli plan share/welcome.txt
