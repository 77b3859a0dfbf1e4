#!/usr/bin/env bash
# Applies the tree's one style (.clang-format) to every C++ file under version control.
# With --check it changes nothing and fails when a file is not in that style.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  if ! clang-format --dry-run -Werror "${files[@]}" 2>/tmp/zent4-format.$$; then
    grep -m 20 'error:' /tmp/zent4-format.$$ >&2 || true
    rm -f /tmp/zent4-format.$$
    echo "format: files above are not in the tree's style; run scripts/format.sh" >&2
    exit 1
  fi
  rm -f /tmp/zent4-format.$$
  echo "format: every file in style"
else
  clang-format -i "${files[@]}"
fi
