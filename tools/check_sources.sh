#!/usr/bin/env bash
# Fails when C++ sources use what crashes or corrupts memory under this build: glibc's wide
# functions and std::wstring (they assume a 4-byte wchar_t; ours is 2 bytes) and threads not
# made by platform::StartThread (no Wine thread block: the first Win32 call crashes), and
# kernel handles closed by hand (platform/Handles.h has their one owner, OwnedHandle).
# platform/ is the one place allowed to know; everything else uses its replacements.
# LUMARIS_SOURCE_ROOT checks another tree (the rules' own test plants faults in a copy).
set -euo pipefail
root=${LUMARIS_SOURCE_ROOT:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

wide='\b(wcs(len|nlen|cpy|ncpy|cat|ncat|cmp|ncmp|casecmp|ncasecmp|coll|chr|rchr|str|pbrk|spn|cspn|tok|dup|tol|toul|toll|toull|tod|tof|ftime|xfrm)|w(mem(cpy|move|set|cmp|chr))|v?sw(printf|scanf)|v?w(printf|scanf)|fw(printf|scanf)|i?sw(space|alpha|digit|alnum|upper|lower|punct|print|xdigit)|tow(upper|lower)|fgetws|fputws|mbstowcs|wcstombs|mbrtowc|wcrtomb)\s*\('
release='\bCloseHandle\s*\('
types='std::(wstring|wstring_view|wstringstream|wostringstream|wistringstream|wostream|wistream|wcout|wcerr|to_wstring|wregex|thread|jthread)\b|\bpthread_create\b|\b_beginthread(ex)?\b|\bCreateThread\s*\('

# Comments and string literals may name them; code may not. One pass over all files.
git ls-files -co --exclude-standard -z -- '*.cpp' '*.h' '*.hpp' '*.cc' \
  | { grep -zv '^platform/' || true; } \
  | WIDE="$wide" TYPES="$types" RELEASE="$release" xargs -0 -r perl -ne '
      BEGIN { $bad = 0 }
      # tchar.h maps _tcslen and friends onto the glibc wide functions
      my $tchar = /^\s*#\s*include\s*[<"]tchar\.h[>"]/;
      s{//.*$}{}; s{"(?:[^"\\]|\\.)*"}{""}g;
      if ($tchar || /$ENV{WIDE}|$ENV{TYPES}/) {
        print STDERR "$ARGV:$.: uses what breaks under winelib (use platform/CString.h, Crt.h, Thread.h): $_";
        $bad = 1;
      }
      if (/$ENV{RELEASE}/) {
        print STDERR "$ARGV:$.: closes a handle by hand (hold it in platform::OwnedHandle): $_";
        $bad = 1;
      }
      close ARGV if eof;
      END { exit $bad }'
