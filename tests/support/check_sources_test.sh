#!/usr/bin/env bash
# The source rules refuse what they are meant to refuse: each row plants one line into a scratch
# copy of the tree and checks the verdict of tools/check_sources.sh on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
table="$root/tests/data/support/planted_sources.txt"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
git -C "$root" ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.rc' tools/check_sources.sh docs/architecture.md \
  | (cd "$root" && xargs -0 cp --parents -t "$scratch")
git -C "$scratch" init -q
failed=0
while IFS=$'\t' read -r file line expect; do
  case "$file" in ''|'#'*) continue ;; esac
  mkdir -p "$scratch/$(dirname "$file")"
  printf '%s\n' "$line" > "$scratch/$file"
  if bash "$scratch/tools/check_sources.sh" 2>/dev/null; then got=passes; else got=refused; fi
  rm -f "$scratch/$file"
  if [ "$got" != "$expect" ]; then
    echo "FAIL: $file with '$line': expected $expect, got $got"
    failed=1
  fi
done < "$table"
bash "$scratch/tools/check_sources.sh" || { echo "FAIL: the clean tree is refused"; failed=1; }
exit $failed
