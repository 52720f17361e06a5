#!/usr/bin/env bash
# The manual pages: the one made from dalvenor-render's --help holds every
# word of that text in order, a help text with the awkward cases (lines that
# start with a dot or a quote, backslashes, minus signs, sections, option
# continuations, examples) comes through whole, and groff has nothing to warn
# about in any page.
# Usage: manual_test.sh HELP_TO_MAN DALVENOR_RENDER RENDER_PAGE WINDOW_PAGE FIXTURE
set -euo pipefail
helpToMan=$1 render=$2 renderPage=$3 windowPage=$4 fixture=$5
failures=0

Fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# One long line per paragraph, so that no word is broken or hyphenated.
Format() { groff -man -Tascii -rLL=2000n -P-cbu "$1"; }

Words() { tr -s '[:space:]' '\n\n' | sed '/^$/d'; }

Headings() { Format "$1" | sed '1d;$d' | grep -E '^[^ ]' | grep -v '^$'; }

# The help text against its page: every word of the help text, in order,
# except the "Usage:" label and the section headings' lines, is the page's
# text after its NAME section.
CompareWords() {
  local help=$1 page=$2 headings
  headings=$(Headings "$page")
  diff <(sed '1s/^Usage: *//' "$help" |
           awk -v headings="$headings" '
             BEGIN { split(headings, list, "\n"); for (k in list) heading[list[k]] = 1 }
             { line = toupper($0); sub(/:$/, "", line) }
             !(line in heading)' | Words) \
       <(Format "$page" | sed -n '/^SYNOPSIS$/,$p' | sed '$d' | grep '^ ' | Words) ||
    Fail "$page does not say what $help says (< help only, > page only)"
}

CheckWarnings() {
  local warnings
  warnings=$(groff -man -ww -z "$1" 2>&1)
  [ -z "$warnings" ] || Fail "groff warns about $1: $warnings"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$render" --help >"$work/render-help.txt"
CompareWords "$work/render-help.txt" "$renderPage"
[ "$(Headings "$renderPage" | tr '\n' ' ')" = "NAME SYNOPSIS DESCRIPTION OPTIONS " ] ||
  Fail "dalvenor-render's sections: $(Headings "$renderPage" | tr '\n' ' ')"

"$helpToMan" -v summary="a test page" -v source="Test 1" <"$fixture" >"$work/tricky.1"
CompareWords "$fixture" "$work/tricky.1"
[ "$(Headings "$work/tricky.1" | tr '\n' ' ')" = "NAME SYNOPSIS DESCRIPTION EXAMPLES DATA MODE EXIT STATUS " ] ||
  Fail "the fixture's sections: $(Headings "$work/tricky.1" | tr '\n' ' ')"
for line in 'tricky -o out.png in.txt' 'tricky --list' 'tricky [options] FILE'; do
  Format "$work/tricky.1" | grep -qxE " +${line//[\[\].]/\\&}" || Fail "no line of its own: $line"
done
Format "$work/tricky.1" | grep -qE '^ +--data +real coordinates and any number of nodes$' ||
  Fail "--data and its continued text are not one entry"
# Options are minus signs in the source, so that they survive copying from
# any formatter; a hyphen inside a word stays one.
grep -qF 'such as \-3 or 1.5e-2 are numbers; top-left' "$work/tricky.1" &&
  grep -qF '\fB\-\-data\fR' "$work/tricky.1" || Fail "minus signs and hyphens mixed up"
Format "$work/tricky.1" | grep -qE '^ {7}Text right after the options' ||
  Fail "the text after the options is not a paragraph of its own"

if "$helpToMan" </dev/null >/dev/null 2>&1; then Fail "an empty help text gives a page"; fi

for page in "$renderPage" "$windowPage" "$work/tricky.1"; do CheckWarnings "$page"; done

[ $failures -eq 0 ] && echo "all manual page checks passed"
exit $((failures > 0))
