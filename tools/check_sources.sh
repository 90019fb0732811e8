#!/usr/bin/env bash
# Fails when C++ sources use what crashes or corrupts memory under this build: glibc's wide
# functions and std::wstring (they assume a 4-byte wchar_t; ours is 2 bytes) and threads not
# made by platform::StartThread (no Wine thread block: the first Win32 call crashes).
# platform/ is the one place allowed to know; everything else uses its replacements.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

wide='\b(wcs(len|nlen|cpy|ncpy|cat|ncat|cmp|ncmp|casecmp|ncasecmp|coll|chr|rchr|str|pbrk|spn|cspn|tok|dup|tol|toul|toll|toull|tod|tof|ftime|xfrm)|w(mem(cpy|move|set|cmp|chr))|v?sw(printf|scanf)|v?w(printf|scanf)|fw(printf|scanf)|i?sw(space|alpha|digit|alnum|upper|lower|punct|print|xdigit)|tow(upper|lower)|fgetws|fputws|mbstowcs|wcstombs|mbrtowc|wcrtomb)\s*\('
types='std::(wstring|wstring_view|wstringstream|wostringstream|wistringstream|wostream|wistream|wcout|wcerr|to_wstring|wregex|thread|jthread)\b|\bpthread_create\b|\b_beginthread(ex)?\b|\bCreateThread\s*\('

files=$(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc' | grep -v '^platform/' || true)
[ -z "$files" ] && exit 0
status=0
# Comments and string literals may name them; code may not.
for f in $files; do
  hits=$(sed -e 's://.*$::' -e 's/"\([^"\\]\|\\.\)*"/""/g' "$f" | grep -nE "$wide|$types" || true)
  if [ -n "$hits" ]; then
    echo "$f: uses what breaks under winelib (use platform/CString.h, Crt.h, Thread.h):" >&2
    echo "$hits" | sed 's/^/  /' >&2
    status=1
  fi
done
exit $status
