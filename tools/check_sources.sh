#!/usr/bin/env bash
# Fails when C++ sources use what crashes or corrupts memory under this build: glibc's wide
# functions and std::wstring (they assume a 4-byte wchar_t; ours is 2 bytes) and threads not
# made by platform::StartThread (no Wine thread block: the first Win32 call crashes), and
# narrow run-log formats holding non-ASCII (UTF-8) text (the log is written in code page 936), and
# kernel handles closed by hand (platform/Handles.h has their one owner, OwnedHandle).
# platform/ is the one place allowed to know; everything else uses its replacements.
# It also fails on an include that goes against the folder order (see include_order below), and
# on a thread start or a message that docs/architecture.md does not name.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
      # The run log is ANSI (936); a narrow literal with Chinese in it is UTF-8 in the log.
      if (/\b(WriteRunLog|ApiLog)\s*\(\s*"(?:[^"\\]|\\.)*[^\x00-\x7F]/) {
        print STDERR "$ARGV:$.: non-ASCII narrow log format (use WriteRunLog(L\"...\") or AnsiText): $_";
        $bad = 1;
      }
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

# Folder order: a folder includes only from folders to its left, and the three modules never
# include each other. resources/ holds id headers that any folder may use; tests, tools and
# bench stand outside the order.
include_order() {
  git ls-files -co --exclude-standard -z -- '*.cpp' '*.h' '*.hpp' '*.cc' '*.rc' \
    | { grep -zvE '^(tests|tools|bench)/' || true; } \
    | xargs -0 -r perl -ne '
        BEGIN {
          $bad = 0;
          %rank = (platform => 0, common => 1, api => 2, sqlite => 2, media => 3, plixplay => 4, webview => 4,
                   sip => 5, widgets => 6, video => 7, shell => 8, modules => 9, program => 10);
          %uploader = map { $_ => 1 } qw(platform common sqlite uploader);
        }
        my ($from, $sub) = $ARGV =~ m{^([a-z]+)/(?:([a-z]+)/)?};
        if (/^\s*#\s*include\s*"([a-z]+)\/(?:([a-z]+)\/)?/) {
          my ($to, $toSub) = ($1, $2);
          my $why = "";
          if ($to eq "resources" || $to eq $from && $from ne "modules") {
          } elsif ($from eq "uploader") {
            $why = "the agent stands on platform, common and sqlite only" unless $uploader{$to};
          } elsif (!exists $rank{$to} || !exists $rank{$from}) {
            $why = "$to/ is not a source folder of the order" unless $from eq "resources";
          } elsif ($from eq "modules" && $to eq "modules") {
            $why = "one module never includes another" if $sub ne $toSub;
          } elsif ($rank{$to} >= $rank{$from}) {
            $why = "$from/ stands left of $to/";
          }
          if ($why) { print STDERR "$ARGV:$.: include against the folder order ($why): $_"; $bad = 1 }
        }
        close ARGV if eof;
        END { exit $bad }'
}
include_order

# The thread map stays whole: a product file that starts a thread must be named in
# docs/architecture.md (its thread table says who starts, owns, stops and joins each thread).
thread_map() {
  local bad=0 file
  while IFS= read -r file; do
    grep -qF "$file" docs/architecture.md 2>/dev/null && continue
    echo "$file: starts a thread that docs/architecture.md does not name (add it to the thread table)" >&2
    bad=1
  done < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc' \
             | { grep -vE '^(platform|tests|tools|bench)/' || true; } \
             | xargs -r grep -lE '\bStart(Detached)?Thread\s*\(' || true)
  return $bad
}
thread_map
# The message map stays whole likewise: every message a product file defines is named in
# docs/architecture.md's messages table (who sends it, to which window, with what).
message_map() {
  local bad=0 name
  while IFS= read -r name; do
    grep -qE "\b$name\b" docs/architecture.md 2>/dev/null && continue
    echo "$name: a message docs/architecture.md does not name (add it to the messages table)" >&2
    bad=1
  done < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc' \
             | { grep -vE '^(tests|tools|bench)/' || true; } \
             | xargs -r grep -ohE '\b(constexpr|const)\s+UINT\s+MSG_[A-Z0-9_]+' \
             | grep -oE 'MSG_[A-Z0-9_]+' | sort -u || true)
  return $bad
}
message_map
# UTF-8 text put into a run-log line (code page 936) through an argument rather than the format:
# a narrow non-ASCII literal given to WriteRunLog/ApiLog after the format, or given to a function
# that passes that text parameter, unconverted, to one of them (as DownloadJob::Fail does with
# its reason). Such literals go through AnsiText first.
utf8_in_ansi_log() {
  git ls-files -co --exclude-standard -z -- '*.cpp' '*.h' '*.hpp' '*.cc' \
    | { grep -zvE '^(platform|tests|tools|bench)/' || true; } \
    | xargs -0 -r perl -e '
        my $lit = qr/"(?:[^"\\]|\\.)*[^\x00-\x7F](?:[^"\\]|\\.)*"/;
        my $log = qr/\b(?:WriteRunLog|ApiLog)\s*\(/;
        my $any = qr/"(?:[^"\\]|\\.)*"/;
        my $args = qr/((?:[^()"]|$any|\((?-1)\))*)/;                 # a balanced argument list
        my (%sink, @lines);
        for my $file (@ARGV) {
          open(my $in, "<", $file) or next;
          my ($name, @params);
          while (my $line = <$in>) {
            push @lines, [$file, $., $line];
            # A definition starts at column 0: remember its narrow text parameters.
            if ($line =~ /^[A-Za-z][\w:<>*&\s]*?\b(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?\{/) {
              my ($fn, $list) = ($1, $2);
              ($name, @params) = ($fn, $list =~ /const\s+(?:char\s*\*|std::string\s*&)\s*(\w+)/g);
            }
            next unless defined $name && $line =~ /$log(.*)/;
            my $rest = $1;
            for my $p (@params) { $sink{$name} = 1 if $rest =~ /,\s*\Q$p\E(?:\.c_str\(\))?\s*[,)]/ }
          }
          close $in;
        }
        my $calls = join "|", map { quotemeta } sort keys %sink;
        my $bad = 0;
        for (@lines) {
          my ($file, $n, $line) = @$_;
          my $why = "";
          while ($line =~ /$log($args)\)/g) {
            (my $inside = $1) =~ s/\bAnsiText\s*\(\s*$any\s*\)|(?:\bu8|\b[LuU])$any//g;
            $why = "a log call" if $inside =~ $lit;
          }
          $why = "$1, which logs it" if !$why && $calls && $line =~ /\b($calls)\s*\(\s*$lit/;
          next unless $why;
          print STDERR "$file:$n: UTF-8 text given to $why in a 936 line (wrap it in AnsiText): $line";
          $bad = 1;
        }
        exit $bad'
}
utf8_in_ansi_log
# The two roads of docs/architecture.md (a camera played, an alarm shown) name functions in the
# files they give: every backticked name of a step occurs in a file that step gives (a file named
# without its folder, or as "name.*", is looked up). A renamed or moved function shows here.
road_names() {
  git ls-files -co --exclude-standard -- '*.cpp' '*.h' | { grep -vE '^(tests|tools|bench)/' || true; } \
    | perl -e '
        my @files = map { chomp; $_ } <STDIN>;
        open(my $doc, "<", "docs/architecture.md") or die "docs/architecture.md: $!";
        my ($road, @steps, $bad);
        while (my $line = <$doc>) {
          if ($line =~ /^## /) { $road = $line =~ /^## (A camera|An alarm)/ ? $line : undef; next; }
          next unless $road;
          if ($line =~ /^\d+\. /) { push @steps, [$road, $line]; }
          elsif (@steps && $steps[-1][0] eq $road) { $steps[-1][1] .= $line; }
        }
        my %text;
        sub text {
          my $f = shift;
          return $text{$f} //= do { local $/; my $h; open($h, "<", $f) ? scalar(<$h>) : "" };
        }
        for my $step (@steps) {
          my ($road, $body) = @$step;
          my (@given, @names);
          for my $token ($body =~ /`([^`]+)`/g) {
            if ($token =~ m{^[\w/]+\.(?:cpp|h|\*)$}) {
              (my $pattern = quotemeta $token) =~ s/\\\*$/(?:cpp|h)/;
              my @found = grep { m{(?:^|/)$pattern$} } @files;
              print STDERR "docs/architecture.md: no file $token\n", $bad = 1 unless @found;
              push @given, @found;
            } elsif ($token =~ /^[A-Za-z_][\w:]*$/) {
              push @names, $token;
            }
          }
          for my $name (@names) {
            (my $last = $name) =~ s/.*:://;
            next if grep { text($_) =~ /\b\Q$last\E\b/ } @given;
            (my $where = $body) =~ s/\s+/ /g;
            print STDERR "docs/architecture.md: $name is in none of the files its step gives: "
                       . substr($where, 0, 100) . "...\n";
            $bad = 1;
          }
        }
        exit($bad ? 1 : 0)'
}
road_names
