#!/usr/bin/env bash
# Checks the sources without building them: every C++ file is formatted as
# .clang-format says, and only src/media/ includes FFmpeg or LibRaw headers.
# Usage: tools/check_sources.sh [TREE] (the repository by default)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

mapfile -t files < <(find src tests bench \( -name '*.cpp' -o -name '*.h' \) | sort)
status=0
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check_sources: the files above are not formatted: clang-format -i FILE" >&2
  status=1
fi
if grep -nE '^\s*#\s*include\s*[<"](libav|libsw|libpostproc|libraw)' "${files[@]}" |
  grep -v '^src/media/'; then
  echo "check_sources: FFmpeg and LibRaw headers are included only under src/media/" >&2
  status=1
fi
exit "$status"
