#!/usr/bin/env bash
# scripts/wine-exec.sh against a stand-in `wine` placed first on PATH, on Linux: a start
# that Wine itself failed (code 66, nothing printed) is made again, and nothing else is;
# a program that crashes, once or always, fails the run with its own code; what a program
# prints reaches the log while it still runs.
#
# Usage: WineExecTest.sh <source folder>
set -u
root=$1
wineExec=$root/scripts/wine-exec.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/sennic-wine-exec.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# The stand-in: its Nth start does what the Nth word of $STAND_IN_STARTS says (the last
# word for every start after), and each start adds a line to $work/starts.
#   startfail  ends with 66 and prints nothing, as Wine does when a library fails to initialise
#   crash      ends with 5, a message on stderr only
#   ok         prints a test's lines and ends with 0
#   failed     prints a test's lines and ends with 1
#   exit66     prints a test's lines and ends with 66 (the program's own code)
#   hang       prints a test's first line and waits
cat >"$work/bin/wine" <<'STANDIN'
#!/usr/bin/env bash
echo "$*" >>"$STAND_IN_LOG"
read -r -a plan <<<"$STAND_IN_STARTS"
n=$(wc -l <"$STAND_IN_LOG")
step=${plan[$(( n <= ${#plan[@]} ? n - 1 : ${#plan[@]} - 1 ))]}
case $step in
    startfail) exit 66 ;;
    crash)     echo "wine: Unhandled page fault on write access to 0000000000000000" >&2; exit 5 ;;
    ok)        echo "[ RUN      ] Suite.Case"; echo "[       OK ] Suite.Case"; exit 0 ;;
    failed)    echo "[ RUN      ] Suite.Case"; echo "[  FAILED  ] Suite.Case"; exit 1 ;;
    exit66)    echo "[ RUN      ] Suite.Case"; exit 66 ;;
    hang)      echo "[ RUN      ] Suite.Hangs"; exec sleep 60 ;;
esac
STANDIN
chmod +x "$work/bin/wine"
export PATH="$work/bin:$PATH"
export STAND_IN_LOG=$work/starts

failures=0
fail () { echo "FAIL: $*"; failures=$((failures + 1)); }

#==============================================================================
# starts of the stand-in          code  starts  stdout
cases=(
  "ok"                            0     1       "[       OK ] Suite.Case"
  "startfail ok"                  0     2       "[       OK ] Suite.Case"
  "startfail startfail ok"        0     3       "[       OK ] Suite.Case"
  "startfail"                     66    3       ""
  "crash ok"                      5     1       ""
  "crash"                         5     1       ""
  "startfail crash ok"            5     2       ""
  "failed ok"                     1     1       "[  FAILED  ] Suite.Case"
  "exit66 ok"                     66    1       "[ RUN      ] Suite.Case"
)

for ((i = 0; i < ${#cases[@]}; i += 4)); do
    starts=${cases[i]} code=${cases[i + 1]} count=${cases[i + 2]} printed=${cases[i + 3]}
    rm -f "$STAND_IN_LOG"
    STAND_IN_STARTS=$starts bash "$wineExec" program.exe --gtest_filter=Suite.Case \
        >"$work/stdout" 2>"$work/stderr" </dev/null
    got=$?
    startsMade=$(wc -l <"$STAND_IN_LOG")

    [ "$got" -eq "$code" ] || fail "$starts: code $got, expected $code"
    [ "$startsMade" -eq "$count" ] || fail "$starts: started $startsMade times, expected $count"
    if [ -n "$printed" ]; then
        grep -qxF -- "$printed" "$work/stdout" || fail "$starts: no \"$printed\" in: $(cat "$work/stdout")"
    else
        [ ! -s "$work/stdout" ] || fail "$starts: printed $(cat "$work/stdout")"
    fi
    grep -qxF "program.exe --gtest_filter=Suite.Case" "$STAND_IN_LOG" \
        || fail "$starts: the stand-in was given $(head -n 1 "$STAND_IN_LOG")"
    case $starts in
        crash*|*" crash"*) grep -q "Unhandled page fault" "$work/stderr" || fail "$starts: the crash's message was lost" ;;
    esac
done

#==============================================================================
# A program that hangs: its first line is in the log while it still runs, as it is when
# ctest's time bound ends it.
rm -f "$STAND_IN_LOG"
mkfifo "$work/hang-out"
STAND_IN_STARTS=hang setsid bash "$wineExec" program.exe >"$work/hang-out" 2>/dev/null </dev/null &
hanging=$!
seen=""
# (bounded: a reader that waits longer than 20 s has seen nothing)
if IFS= read -r -t 20 line <"$work/hang-out"; then
    seen=$line
fi
if kill -0 "$hanging" 2>/dev/null; then
    [ "$seen" = "[ RUN      ] Suite.Hangs" ] || fail "hang: the first line did not come while it ran (got \"$seen\")"
else
    fail "hang: the run ended by itself"
fi
kill -- -"$hanging" 2>/dev/null
wait "$hanging" 2>/dev/null

if [ "$failures" -eq 0 ]; then
    echo "wine-exec.sh: every case as expected"
fi
exit $((failures > 0))
