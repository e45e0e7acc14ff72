#!/usr/bin/env bash
# Measures start-up, idle cost, memory and frame cost of the window build the way
# docs/performance.md reports them, in a private desktop (tools/bench-env.sh).
#   tools/bench.sh [--install] [--compare] [BUILD_DIR]
# --install  installs what the measurement needs (Xvfb, D-Bus, PulseAudio, xdotool)
# --compare  also measures the desktop puzzle games of the comparison table, installing
#            them with apt-get when missing (needs root or sudo)
# BUILD_DIR defaults to build/bench, configured as RelWithDebInfo.
set -euo pipefail
cd "$(dirname "$0")/.."
install=0
compare=0
build=build/bench
for arg in "$@"; do
  case "$arg" in
    --install) install=1 ;;
    --compare) compare=1 ;;
    -*) echo "usage: $0 [--install] [--compare] [BUILD_DIR]" >&2; exit 2 ;;
    *) build="$arg" ;;
  esac
done

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
inside="${QV_BENCH_INSIDE:-0}"
apt_install() {
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$@"
}
if [ "$inside" = 0 ] && [ "$install" -eq 1 ]; then
  apt_install xvfb dbus dbus-x11 pulseaudio pulseaudio-utils xdotool sqlite3
fi
games=(five-or-more gweled kdiamond pipewalker)
if [ "$inside" = 0 ] && [ "$compare" -eq 1 ]; then
  missing=()
  for g in "${games[@]}"; do command -v "$g" >/dev/null || command -v "/usr/games/$g" >/dev/null || missing+=("$g"); done
  [ ${#missing[@]} -eq 0 ] || apt_install "${missing[@]}"
fi

if [ "$inside" = 0 ]; then
  tools/deps.sh
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)" --target quorvel StartupBench IdleBench SoundDelayBench >/dev/null
fi
# QV_BENCH_GAME measures another build of the game (an older one, for a before-and-after).
game="${QV_BENCH_GAME:-$PWD/$build/app/quorvel}"
bench="$PWD/$build/bench"
if [ "$inside" = 1 ]; then
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
  echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
  echo "game: $game"
fi

run_one() {  # LP_NUM_THREADS value or "unset", then the command
  local lp="$1"; shift
  if [ "$lp" = unset ]; then env -u LP_NUM_THREADS "$@"; else env LP_NUM_THREADS="$lp" "$@"; fi
}

measure() {
  "$bench/StartupBench" --runs 10 --cold -- "$game" --log --size 540x960
  "$bench/StartupBench" --runs 10 -- "$game" --log --size 540x960
  local data
  data="$(mktemp -d "${TMPDIR:-/tmp}/qv-bench-data.XXXXXX")"
  echo "== idle on the menu"
  "$bench/IdleBench" -- "$game" --size 540x960 --data-dir "$data/menu"
  # One drop first, so the first game's pointer hint (which glides every frame until the
  # player's first drop) is done, as it is for every game after the first.
  # The drop leaves a saved game, so the menu shows Continue where Play is on a fresh folder.
  printf 'play\nwait 30\ndrop 4\nwait 120\n' |
    "$game" --headless --data-dir "$data/played" --script - >/dev/null
  # The goal is for a game with the music switched off, as the audio panel stores it.
  sqlite3 "$data/played/settings.db" "INSERT OR REPLACE INTO kv VALUES ('MUSIC', 0)"
  # A person's first start asks about personalised ads over the menu, where the click on
  # Play or Continue would land on the question: both folders hold an answer.
  printf 'wait 1\n' | "$game" --headless --data-dir "$data/fresh" --script - >/dev/null
  for folder in played fresh; do
    sqlite3 "$data/$folder/settings.db" \
      "INSERT OR REPLACE INTO kv VALUES ('AdConsent', 'non-personalised')"
  done
  echo "== idle with a game waiting for the player (Continue clicked, after a first drop, music off)"
  "$bench/IdleBench" --click 270,555 -- "$game" --size 540x960 --data-dir "$data/played"
  echo "== idle with the first game's hint gliding (Play clicked on a fresh folder)"
  "$bench/IdleBench" --click 270,555 -- "$game" --size 540x960 --data-dir "$data/fresh"
  rm -rf "$data"
  echo "== the first sound after the output was idle (its own PulseAudio and OpenAL devices, this server)"
  "$bench/SoundDelayBench" --rounds 5
  for lp in unset 1; do
    echo "== playing (--autoplay), LP_NUM_THREADS=$lp; CPU per drawn frame from the difference"
    for frames in 240 840; do
      run_one "$lp" /usr/bin/time -f "cpu %U %S wall %e" "$game" --size 540x960 --autoplay \
        --seed 7 --frames "$frames" --log 2>&1 >/dev/null | grep -E "drew|cpu|memory at" | tr '\n' ' '
      echo
    done
  done
  if [ "$compare" -eq 1 ]; then
    for g in "${games[@]}"; do
      path="$(command -v "$g" || echo "/usr/games/$g")"
      echo "== $g"
      "$bench/StartupBench" --runs 10 --cold -- "$path"
      "$bench/IdleBench" -- "$path"
    done
  fi
}

if [ "${QV_BENCH_INSIDE:-0}" = 1 ]; then
  measure
else
  QV_BENCH_INSIDE=1 tools/bench-env.sh "$0" "$@"
fi
