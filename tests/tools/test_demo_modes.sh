#!/usr/bin/env bash
# Every mode of scripts/demo offscreen, on the programs already built, writing into a folder of
# its own (never the build's demo store): each ends with status 0 and writes what it promises,
# and the loop run twice ends the same way.
#   test_demo_modes.sh SOURCE_DIR BUILD_DIR [GROUP]
# GROUP runs one part alone, so that the parts can run side by side: "loop" (--help and the loop
# twice), "modes" (the display modes and the page settings), "proxy" or "viewer" (the viewer's
# modes and the real dialogs on a display); all of them without it.
# Skipped (77) when nginx is not installed.
set -euo pipefail
root=$1
build=$2
group=${3:-all}
want() { [[ $group == all || $group == "$1" ]]; }
export PATH="/usr/sbin:/sbin:$PATH"
command -v nginx >/dev/null || { echo "nginx is not installed"; exit 77; }

out=$(mktemp -d)
chmod 755 "$out" # squid, when started as root, reads its folder as another user
cleanup() {
    for store in "$out/demo-run" "$out/demo-site"; do
        "$root/tools/demo-site/services.sh" stop "$store" >/dev/null 2>&1 || true
    done
    rm -rf "$out"
}
trap cleanup EXIT
export DEMO_NO_BUILD=1 DEMO_OUTPUT_DIR=$out DOCSTORE_BUILD_DIR=$build DEMO_LIFETIME=600
unset DISPLAY WAYLAND_DISPLAY http_proxy https_proxy all_proxy
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs scripts/demo; its "demo:" lines go to $out/NAME.lines.
demo() {
    local name=$1 status=0
    shift
    "$root/scripts/demo" "$@" >"$out/$name.log" 2>&1 || status=$?
    grep '^demo:' "$out/$name.log" >"$out/$name.lines" || true
    if ((status != 0)); then
        fail "scripts/demo $* ended with status $status"
        tail -n 20 "$out/$name.log"
        return 1
    fi
}
expect_files() {
    local f
    for f in "$@"; do
        [[ -s $out/$f ]] || fail "no $f"
    done
}
# No page-host run of the loop may have printed an error line.
expect_clean_loop() {
    local f
    for f in "$out"/demo-run/run/loop/*.out; do
        if grep -q '"error"' "$f"; then fail "$1: $(grep -m1 '"error"' "$f")"; fi
    done
}
page_host() {
    "$build/tools/page-host/page-host" --offscreen "$@"
}

if want loop; then
    # --help lists the modes, the environment it reads and how to stop.
    "$root/scripts/demo" --help >"$out/help.txt"
    for word in "--mode N" "0 explorer" "3 image link" "--no-vc" "--admin" "--proxy" "--viewer" \
        "--viewer-dialogs" "--markups" "DEMO_OUTPUT_DIR" "DEMO_NO_BUILD" "To stop"; do
        grep -q -- "$word" "$out/help.txt" || fail "--help does not name $word"
    done
    "$root/scripts/demo" --bogus >/dev/null 2>&1 && fail "an unknown option is taken"

    # The loop, twice: the same lines, the same screenshots promised, and the store it was given
    # left as it was.
    if demo loop1; then
        expect_files demo-screenshot.png demo-loop.png demo-history.png demo-permissions.png \
            demo-thumbnails.png
        expect_clean_loop loop
        grep -q "version control on" "$out/loop1.lines" || fail "the version-control steps did not run"
        cp "$out/demo-site/folders.xml" "$out/folders.before"
        demo loop2 && diff -u "$out/loop1.lines" "$out/loop2.lines" || fail "a second run ends otherwise"
        expect_clean_loop loop-again
        cmp -s "$out/folders.before" "$out/demo-site/folders.xml" || fail "the loop changed the store"
    fi
fi

if want modes; then
    # Display mode 3: the band links one image; Add is off while it does, Remove on.
    if demo mode3 --mode 3; then
        expect_clean_loop mode3
        printf '%s\n' '{"dump": "list", "list": "LinkedFileList"}' '{"dump": "commands"}' |
            page_host --site "$out/demo-site" - >"$out/mode3.out"
        rows=$(grep -o '"key":"FI[0-9]*"' <(grep '"dump":"list"' "$out/mode3.out") | wc -l)
        ((rows == 1)) || fail "mode 3 links $rows files"
        grep '"dump":"list"' "$out/mode3.out" | grep -Eiq '"text":"[^"]*\.(jpg|jpeg|png|gif)"' ||
            fail "mode 3 links no image"
        grep -q '"enabled":false,[^}]*"name":"cmdAddLink"' "$out/mode3.out" ||
            fail "Add is enabled with an image linked"
        grep -q '"enabled":true,[^}]*"name":"cmdRemoveLink"' "$out/mode3.out" ||
            fail "Remove is disabled with an image linked"
    fi
    # The bare list, and the page settings that switch version control off and make an
    # administrator; each kept in the store until changed.
    demo mode2 --mode 2 && grep -q "loop is left out" "$out/mode2.lines" ||
        fail "mode 2 plays the loop"
    if demo settings --mode 1 --no-vc --admin; then
        expect_clean_loop settings
        grep -q '"VCState": "No"' "$out/demo-site/demo-site.json" || fail "--no-vc is not kept"
        grep -q '"IsAdmin": true' "$out/demo-site/demo-site.json" || fail "--admin is not kept"
        grep -q "version control is off" "$out/settings.lines" || fail "--no-vc plays check-ins"
    fi
    demo back --mode 0 --vc --no-admin || true
fi

if want proxy; then
    # The proxy: squid with Basic authentication on loopback, the dialog answered, the traffic
    # through it.
    if command -v squid >/dev/null && command -v htpasswd >/dev/null; then
        if demo proxy --proxy; then
            expect_files demo-proxy.png
            grep -q "credentials passed" "$out/proxy.lines" || fail "the proxy check did not pass"
            grep -q "TCP_MISS/20" "$out/demo-run/run/squid/logs/access.log" ||
                fail "no transfer went through the proxy"
            expect_clean_loop proxy
        fi
    fi
fi

if want viewer; then
    # The viewer's modes.
    if demo markups --markups; then
        expect_files demo-markups.png
        grep -q '"error"' "$out"/demo-markups-*.out && fail "--markups: an error line"
        # Reopened with the markups saved, one of them deleted at the end.
        [[ $(grep -c '"dump":"markups"' "$out/demo-markups-reopen.out") == 3 ]] ||
            fail "--markups did not reopen the plan"
        cp "$out/demo-markups-reopen.out" "$out/markups1.out"
        demo markups2 --markups &&
            { cmp -s "$out/markups1.out" "$out/demo-markups-reopen.out" ||
                fail "a second --markups ends otherwise"; }
    fi
    if demo dialogs --viewer-dialogs; then
        expect_files demo-print.pdf demo-viewer-dialogs/users.png demo-viewer-dialogs/info.png \
            demo-viewer-dialogs/layers.png
        users=$(grep -o '"user":"[^"]*"' "$out/demo-viewer-dialogs/dialogs.out" | sort -u | wc -l)
        ((users >= 2)) || fail "the viewer dialogs show $users users"
        info=$(grep '"dump":"dialog"' "$out/demo-viewer-dialogs/dialogs.out" | grep frmInfo || true)
        size=$(stat -c %s "$out/demo-viewer-dialogs/sample-plan.pdf")
        for text in RL-A-0101 "$size" pdf; do
            grep -q "\"caption\":\"$text\"" <<<"$info" || fail "the information box shows no $text"
        done
    fi
    demo viewer --viewer && expect_files demo-viewer.png demo-viewer-dxf.png

    # page-host on a display (the VNC platform stands in for one): a dialog no script line answers
    # is the real one; offscreen the same line is cancelled, and a scripted answer is kept on both.
    site=$out/demo-viewer-dialogs
    printf '%s\n' '{"call": "Open", "args": ["sample-plan.pdf", "1"]}' \
        '{"gesture": "pen", "control": "cmdColour", "do": "click"}' \
        '{"colour": 65280}' '{"gesture": "pen", "control": "cmdColour", "do": "click"}' >"$out/colour.jsonl"
    QT_QPA_PLATFORM=vnc:port=0 timeout 60 "$build/tools/page-host/page-host" --control viewer \
        --site "$site" "$out/colour.jsonl" >"$out/colour-display.out" 2>/dev/null || true
    grep -q '"event":"ColourDialog","initial":[0-9]*,"shown":true' "$out/colour-display.out" ||
        fail "on a display the colour dialog without an answer is not the real one"
    grep -q '"chosen":65280,"event":"ColourDialog"' "$out/colour-display.out" ||
        fail "on a display a scripted colour is not taken"
    page_host --control viewer --site "$site" "$out/colour.jsonl" >"$out/colour-offscreen.out" 2>/dev/null
    grep -q '"shown"' "$out/colour-offscreen.out" && fail "offscreen a real dialog opened"
    grep -q '"chosen":null,"event":"ColourDialog","initial"' "$out/colour-offscreen.out" ||
        fail "offscreen the unanswered colour dialog is not cancelled"
fi

((failures == 0)) || { echo "$failures failures"; exit 1; }
echo "every mode ran"
