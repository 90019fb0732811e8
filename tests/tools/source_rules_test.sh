#!/usr/bin/env bash
# The source rules themselves: each row of the cases file plants one line in a copy of the tree
# and says whether tools/check_sources.sh must refuse it. The untouched copy must pass.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cases="$root/tests/data/tools/source_rules_cases.tsv"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A copy of the tracked sources (the rules read what git lists, so the copy is a repository).
copy="$work/tree"
mkdir -p "$copy"
(cd "$root" && git ls-files -z -- '*.cpp' '*.h' '*.hpp' '*.cc') \
  | (cd "$root" && xargs -0 cp --parents -t "$copy")
git -C "$copy" init -q

check() { LUMARIS_SOURCE_ROOT="$copy" bash "$root/tools/check_sources.sh" 2>"$work/why"; }

failures=0
if ! check; then
  echo "the tree as it is was refused:"; cat "$work/why"; failures=1
fi
while IFS=$'\t' read -r expect file line; do
  case "$expect" in ''|'#'*) continue ;; esac
  mkdir -p "$copy/$(dirname "$file")"
  existed=0; [ -e "$copy/$file" ] && existed=1 && cp "$copy/$file" "$work/saved"
  printf '%s\n' "$line" >> "$copy/$file"
  if check; then got=pass; else got=fail; fi
  if [ "$got" != "$expect" ]; then
    echo "expected $expect, got $got: $file: $line"; cat "$work/why"; failures=1
  fi
  if [ $existed = 1 ]; then cp "$work/saved" "$copy/$file"; else rm -f "$copy/$file"; fi
done < "$cases"
exit $failures
