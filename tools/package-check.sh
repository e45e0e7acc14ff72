#!/usr/bin/env bash
# Checks a built Debian package as a Debian system and a player will meet it:
#   tools/package-check.sh build/package/quorvel_VERSION_amd64.deb
# lintian (an error fails, warnings are shown), the menu entry and the software centre's
# page through their validators, the manual page through groff; one version everywhere;
# then the package unpacked into a scratch root (dpkg -x) plays a headless game from there,
# and the menu entry's command opens the window from there under a virtual display,
# drawing with the packaged font through the packaged atlas.
set -euo pipefail
deb="$(realpath "$1")"
fail() {
  echo "package-check: $*" >&2
  exit 1
}
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
game="$root/usr/games/quorvel"
entry="$root/usr/share/applications/quorvel.desktop"
metainfo="$root/usr/share/metainfo/games.tavro.quorvel.metainfo.xml"
manual="$root/usr/share/man/man6/quorvel.6.gz"
font="$root/usr/share/quorvel/fonts/Comfortaa-Bold.ttf"

echo "== lintian"
lintian --fail-on error "$deb" || fail "lintian reports errors"

dpkg-deb -x "$deb" "$root"
for file in "$game" "$entry" "$metainfo" "$manual" "$font" \
  "$root/usr/share/quorvel/quorvel-font.bin" \
  "$root/usr/share/icons/hicolor/256x256/apps/quorvel.png" \
  "$root/usr/share/doc/quorvel/copyright" "$root/usr/share/doc/quorvel/changelog.gz"; do
  [ -s "$file" ] || fail "the package lacks ${file#"$root"}"
done

echo "== validators"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the menu entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo file"
warnings="$(zcat "$manual" | groff -man -Tutf8 -ww -z 2>&1)"
[ -z "$warnings" ] || fail "groff warns about the manual page: $warnings"
# Every option the program knows must be in its manual page.
page="$(zcat "$manual" | groff -man -Tutf8 -P-c -P-b -P-u 2>/dev/null)"
for option in $("$game" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
  grep -qF -- "$option" <<<"$page" || fail "the manual page leaves out $option"
done

echo "== one version"
version="$(dpkg-deb -f "$deb" Version)"
[ "$("$game" --version)" = "quorvel $version" ] ||
  fail "the package is $version, the program says '$("$game" --version)'"
release="$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d'"' -f2)"
[ "$release" = "$version" ] || fail "the metainfo's latest release is '$release', not $version"
[[ "$(zcat "$root/usr/share/doc/quorvel/changelog.gz" | head -n 1)" == "quorvel ($version) "* ]] ||
  fail "the changelog's latest entry is not $version"
zcat "$manual" | grep -q "^\.TH QUORVEL 6 .*\"quorvel $version\"" ||
  fail "the manual page's heading is not of $version"

echo "== libraries"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libglfw3 libopenal1 libpulse0 libsqlite3-0; do
  [[ ", $depends" == *", $library"* ]] || fail "Depends lacks $library: $depends"
done
missing="$(ldd "$game" | grep 'not found' || true)"
[ -z "$missing" ] || fail "the program links libraries this system lacks: $missing"

echo "== a headless game from the scratch root"
(cd "$scratch" && "$game" --headless --autoplay --games 1 --data-dir "$scratch/data") \
  >"$scratch/headless.out" 2>"$scratch/headless.err" ||
  fail "the headless game failed: $(head -c 2000 "$scratch/headless.err")"
grep -q '"games":1,' "$scratch/headless.out" ||
  fail "the headless game did not end one game: $(tail -c 500 "$scratch/headless.out")"
[ -s "$scratch/data/settings.db" ] || fail "the headless game kept no settings file"

echo "== the menu entry's command opens the window from the scratch root"
read -ra command <<<"$(sed -n 's/^Exec=//p' "$entry")"
[ "$(PATH="$root/usr/games" command -v "${command[0]}")" = "$game" ] ||
  fail "the menu entry runs '${command[0]}', which is not the packaged program"
# With the packaged font named, the game bakes it (and writes a bake into its cache) unless
# it finds the packaged atlas, made from the same font, beside its own folder.
PATH="$root/usr/games:$PATH" QV_FONT="$font" XDG_CACHE_HOME="$scratch/cache" \
  MESA_SHADER_CACHE_DISABLE=true ALSOFT_DRIVERS=null \
  "$(dirname "$0")/xvfb.sh" "-screen 0 1024x1280x24" \
  "${command[@]}" --frames 10 --data-dir "$scratch/window" >"$scratch/window.out" 2>&1 ||
  fail "the window did not start: $(head -c 2000 "$scratch/window.out")"
if [ -n "$(ls -A "$scratch/cache/quorvel" 2>/dev/null)" ]; then
  fail "the window baked its font itself: the packaged atlas was not found or not made from the packaged font"
fi
echo "package-check: $(basename "$deb") passes"
