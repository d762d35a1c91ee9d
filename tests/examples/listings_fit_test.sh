#!/usr/bin/env bash
# The example sources are the listings: the viewer shows 72
# columns beside its margin, so no line may be wider (a wider one makes
# the reader scroll sideways), and none may hold '~', the issue format's
# page-break mark.
# Usage: listings_fit_test.sh EXAMPLES_DIR
set -u
status=0
while IFS= read -r -d '' file; do
  if awk -v f="$file" 'length($0) > 72 { printf "%s:%d: %d columns\n", f, NR, length($0); bad = 1 }
                       END { exit bad }' "$file"; then :; else status=1; fi
  if grep -n '~' "$file"; then echo "$file: holds '~'"; status=1; fi
done < <(find "$1" \( -name '*.cpp' -o -name '*.h' \) -print0)
[ "$status" = 0 ] && echo "every listing fits"
exit "$status"
