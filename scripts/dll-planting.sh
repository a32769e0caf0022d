#!/usr/bin/env bash
# Checks that the wizard cannot be made to load a DLL from its own folder. The wizard is
# downloaded into a folder that every download shares and asks for administrator rights, so a
# DLL that lands beside it and is loaded by name would run with those rights.
#
#     bash scripts/dll-planting.sh PROGRAM.exe WORK_DIR
#
# 1. The program's import table, which the system resolves before any of the program's code
#    runs, may name only DLLs the system always takes from its own folder (its known DLLs).
#    Every function of the DLLs loaded on first use must have its loader in place
#    (scripts/delay-imports.py): PROGRAM.exe is the program as linked, with its symbols.
# 2. Under Wine, a DLL of our own (it only leaves a marker when it is loaded) is put beside a
#    copy of the program under the name of every DLL the program and the system libraries it
#    uses load: those of `required` below, and any other that a run without planted files
#    loads. Wine is told to prefer such native files to its own (WINEDLLOVERRIDES=...=n,b), and
#    the program runs until its first page shows. The check fails when Wine's loader log
#    (WINEDEBUG=+loaddll) or a marker shows that the program loaded a planted DLL, or when the
#    first page does not show. Wine's own copies of the system's DLLs load some by themselves
#    where Windows would not (see wine_loads): those are named in the output and not judged, and
#    the run is made again without them when they stopped the program.
#
# WINEPREFIX names the Wine prefix to use (made when it does not exist yet); the program's
# window goes to the X screen DISPLAY (windows-leg.sh runs an Xvfb screen).
# TARNWICK_PLANTING_TIMEOUT (seconds, default 120) bounds the wait for the first page.
set -euo pipefail

log() { printf '[dll-planting] %s\n' "$*"; }
die() {
    printf 'dll-planting: %s\n' "$*" >&2
    exit 1
}

[[ $# -eq 2 ]] || die "usage: $0 PROGRAM.exe WORK_DIR"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=$(realpath "$1")
work=$2
[[ -f $program ]] || die "no program $program"
[[ -n ${WINEPREFIX:-} ]] || die "WINEPREFIX is not set"
[[ -n ${DISPLAY:-} ]] || die "DISPLAY is not set: the program needs an X screen"
first_page_timeout=${TARNWICK_PLANTING_TIMEOUT:-120}
readonly wine64=/usr/lib/wine/wine64

# DLLs that Windows always maps from its own folder, whatever folder a program starts from: the
# known DLLs that every supported Windows version lists (HKLM\SYSTEM\CurrentControlSet\Control\
# Session Manager\KnownDLLs), and ntdll, which is in every process before the program is.
# Lower case, without ".dll".
readonly known_dlls=(
    advapi32 clbcatq comdlg32 gdi32 imagehlp imm32 kernel32 msctf msvcrt normaliz nsi ntdll
    ole32 oleaut32 psapi rpcrt4 sechost setupapi shell32 shlwapi user32 wldap32 ws2_32
)
# DLLs the wizard, or a system library it calls, loads on Windows: planted whether or not this
# Wine loads them.
readonly required=(
    version winhttp wininet msftedit riched20 riched32 gdiplus uxtheme dwmapi cryptbase usp10
    windowscodecs comctl32 crypt32 bcrypt secur32 schannel ncrypt dnsapi iphlpapi mswsock
    winnsi webio propsys profapi userenv wtsapi32 netapi32 mpr cryptsp rsaenh dhcpcsvc
    winmm msimg32 oleacc textinputframework
)

# What Wine builds its own copies of the known DLLs on, loaded as their imports when a process
# starts, before any code of the program runs. On Windows these are part of the system
# (kernelbase, win32u) or known DLLs themselves (combase, shcore); ucrtbase and zlib1 are the
# runtime of Wine's own DLLs. Planted, they stop Wine before the program could show anything.
readonly wine_start=(kernelbase win32u combase shcore ucrtbase zlib1)

# Whether `name` is one of the words after it.
is_in() {
    local name=$1 word
    shift
    for word in "$@"; do
        [[ $name == "$word" ]] && return 0
    done
    return 1
}
is_known() { is_in "$1" "${known_dlls[@]}"; }

# The machine field of a PE file's header: 014c for x86, 8664 for x86-64.
pe_machine() {
    local header
    header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' '
}
case $(pe_machine "$program") in
    014c) triple=i686-w64-mingw32 ;;
    8664) triple=x86_64-w64-mingw32 ;;
    *) die "$program is neither an x86 nor an x86-64 Windows program" ;;
esac

# ---------------------------------------------------------------------------------------------
# The import table. objdump lists the DLLs of the import table ("DLL Name:" lines after "The
# Import Tables") apart from those loaded on first use (the delay import table).
mapfile -t imports < <("$triple-objdump" -p "$program" |
    awk '/^The Import Tables/ { on = 1; next }
         /^The .* Tables/ || /^PE File Base Relocations/ { on = 0 }
         on && /^\tDLL Name:/ { print tolower($3) }' | sed 's/\.dll$//' | sort -u)
[[ ${#imports[@]} -gt 0 ]] || die "no import table found in $program"
unknown=()
for name in "${imports[@]}"; do
    is_known "$name" || unknown+=("$name")
done
log "import table: ${imports[*]}"
# Both checks run whatever the first finds; the run fails at the end.
failures=()
if [[ ${#unknown[@]} -gt 0 ]]; then
    failures+=("the import table names DLLs that are not known DLLs of the system:"
        "${unknown[*]} (load them on first use, after the search is restricted);")
fi
# The DLLs loaded on first use, and whether each of their functions can load its DLL.
if delayed=$(python3 "$repo/scripts/delay-imports.py" "$program" "$triple-nm"); then
    log "loaded on first use: ${delayed//$'\n'/ }"
else
    failures+=("functions loaded on first use lack their loader (see above);")
fi

# ---------------------------------------------------------------------------------------------
# Wine.
program_pid=""
cleanup() {
    local status=$?
    set +e
    if [[ -n $program_pid ]]; then
        kill "$program_pid" 2> /dev/null
        wait "$program_pid" 2> /dev/null
    fi
    exit "$status"
}
trap cleanup EXIT

export WINEARCH=win64
export WINELOADER=$wine64
if [[ ! -f $WINEPREFIX/system.reg ]]; then
    log "making the Wine prefix $WINEPREFIX"
    WINEDEBUG=-all timeout 300 "$wine64" wineboot -i > /dev/null 2>&1
    timeout 120 wineserver -w
fi
# The prefix's own services start with its first program: their loader lines stay out of the
# runs below.
WINEDEBUG=-all timeout 120 "$wine64" cmd /c exit 0

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")

# Runs the program copied into `folder` with the DLL overrides `overrides` until its first page
# shows, its loader's log in `folder`/loaddll.log; returns 1 when no page showed in time.
run_to_first_page() {
    local folder=$1 overrides=$2
    local copy=$folder/tarnwick.exe
    cp "$program" "$copy"
    WINEDEBUG=+pid,+loaddll,warn+module WINEDLLOVERRIDES=$overrides \
        bash "$repo/scripts/wine-run.sh" "$copy" > "$folder/output.log" 2> "$folder/loaddll.log" &
    program_pid=$!
    local started=$SECONDS shown=""
    while [[ -z $shown ]]; do
        if ! kill -0 "$program_pid" 2> /dev/null; then
            wait "$program_pid" 2> /dev/null || true
            program_pid=""
            grep -a ':err:' "$folder/loaddll.log" | tail -n 5 >&2 || true
            log "the program ended before its first page showed"
            return 1
        fi
        if ((SECONDS - started >= first_page_timeout)); then
            log "no page showed within $first_page_timeout s"
            return 1
        fi
        shown=$(xdotool search --onlyvisible --classname '^tarnwick\.exe$' 2> /dev/null || true)
        [[ -n $shown ]] || sleep 0.2
    done
    log "first page shown after $((SECONDS - started)) s: $(xdotool getwindowname "${shown%%$'\n'*}")"
    kill "$program_pid" 2> /dev/null || true
    wait "$program_pid" 2> /dev/null || true
    program_pid=""
}

# The names of the DLLs that the program's process loaded according to a loader log, from
# `windows_folder` only when that is given; lower case, without ".dll". The log holds the lines
# of every process Wine started for the run, each after its process id.
loaded_dlls() {
    local log_file=$1 windows_folder=${2:-}
    grep -a ':trace:loaddll:.*Loaded L"' "$log_file" |
        sed -E 's/^([0-9a-f]+):.*Loaded L"([^"]*)".*/\1 \2/; s/\\\\/\\/g' |
        folder=$windows_folder awk '
            BEGIN { folder = tolower(ENVIRON["folder"]) }
            { pid = $1; path = tolower(substr($0, length($1) + 2)) }
            path ~ /\\tarnwick\.exe$/ { program = pid }
            pid != program { next }
            folder != "" && index(path, folder "\\") != 1 { next }
            { n = split(path, parts, "\\"); print parts[n] }' |
        sed -n 's/\.dll$//p' | sort -u
}

# ---------------------------------------------------------------------------------------------
# A run without planted files names what this Wine loads for the program.
log "a run without planted DLLs"
clean=$work/clean
mkdir -p "$clean"
run_to_first_page "$clean" "winedbg.exe=d" || die "the program does not start under this Wine"
plant=()
mapfile -t candidates < <({
    printf '%s\n' "${required[@]}"
    loaded_dlls "$clean/loaddll.log"
} | sort -u)
for name in "${candidates[@]}"; do
    is_known "$name" || is_in "$name" "${wine_start[@]}" && continue
    [[ $name == api-ms-* || $name == ext-ms-* ]] && continue
    plant+=("$name")
done

# The planted DLL: no code of any system's, only a marker file beside itself when it is loaded,
# which says whether it came with the process's start (DllMain's third argument is not null for
# the DLLs the loader brings in before the program's entry point) or later.
log "building the planted DLL"
cat > "$work/planted.c" << 'END'
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t marker[MAX_PATH + 32];
        DWORD length = GetModuleFileNameW(self, marker, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            lstrcatW(marker, reserved != NULL ? L".loaded-at-start" : L".loaded");
            HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, NULL);
            if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        }
    }
    return TRUE;
}
END
"$triple-gcc" -shared -O2 -static-libgcc -o "$work/planted.dll" "$work/planted.c"

# Plants the DLLs named after its further arguments beside a copy of the program in `folder`
# and runs it to its first page. Sets `shown` (true or false) and the planted DLLs that were
# loaded from the program's folder: `at_start` with the process's start, `later` after it, and
# `unmarked` those whose DllMain never ran (the process ended first).
plant_and_run() {
    local folder=$1
    shift
    mkdir -p "$folder"
    local name marker
    for name in "$@"; do
        cp "$work/planted.dll" "$folder/$name.dll"
    done
    log "planted beside the program: $*"
    shown=true
    run_to_first_page "$folder" "$(IFS=,; echo "$*")=n,b;winedbg.exe=d" || shown=false
    log "DLLs the program loaded: $(loaded_dlls "$folder/loaddll.log" | tr '\n' ' ')"
    # The markers, by lower-case name: the program may ask for "Msftedit.dll".
    local -A marks=()
    for marker in "$folder"/*.loaded "$folder"/*.loaded-at-start; do
        [[ -e $marker ]] || continue
        name=$(basename "$marker" | tr '[:upper:]' '[:lower:]')
        case $name in
            *.dll.loaded) marks[${name%.dll.loaded}]=later ;;
            *.dll.loaded-at-start) marks[${name%.dll.loaded-at-start}]=at_start ;;
        esac
    done
    at_start=()
    later=()
    unmarked=()
    # A marker without a loader line would be a load the log missed.
    local -a names
    mapfile -t names < <({
        loaded_dlls "$folder/loaddll.log" "Z:${folder//\//\\}"
        [[ ${#marks[@]} -eq 0 ]] || printf '%s\n' "${!marks[@]}"
    } | sort -u)
    for name in "${names[@]}"; do
        case ${marks[$name]:-} in
            later) later+=("$name") ;;
            at_start) at_start+=("$name") ;;
            *) unmarked+=("$name") ;;
        esac
    done
}

# Which planted DLLs Wine's own DLLs loaded from the program's folder in the last run, given
# `wine_own`, those found in earlier runs. Windows takes the imports of its own DLLs from its
# known DLLs, but Wine's copies of them differ:
# - They import further DLLs by name (its gdi32 imports version.dll), which the process's start
#   brings in from the program's folder before any code of the program runs.
# - They load the DLLs of their delay-import tables without regard to the folders the process
#   allows (its gdiplus loads windowscodecs.dll so), and such a DLL's imports the same way. As
#   the planted DLL has no functions, Wine reports each such load: "failed to delay load NAME.",
#   or "No implementation for NAME.FUNCTION imported from IMPORTER".
wine_loads() {
    local folder=$1 name importer
    local -a own=("${wine_own[@]}")
    for name in "${at_start[@]}"; do
        is_in "$name" "${imports[@]}" || own+=("$name")
    done
    for name in $(grep -a ':err:module:DelayLoadFailureHook failed to delay load ' \
        "$folder/loaddll.log" | sed -E 's/.*failed to delay load ([^ ]+)\.dll\..*/\1/' |
        tr '[:upper:]' '[:lower:]'); do
        own+=("$name")
    done
    # Imports of what Wine loaded so, as many rounds as there are links in the chain.
    local -a imported
    mapfile -t imported < <(grep -a ':warn:module:import_dll No implementation for ' \
        "$folder/loaddll.log" |
        sed -E 's/.*No implementation for ([^ ]+)\.dll\.[^ ]* imported from L"([^"]*\\)?([^"\\]+)\.dll".*/\1:\3/' |
        tr '[:upper:]' '[:lower:]' | sort -u)
    local pair round
    for round in 1 2 3 4 5; do
        for pair in "${imported[@]}"; do
            name=${pair%%:*}
            importer=${pair#*:}
            if is_in "$importer" "${own[@]}" && ! is_in "$name" "${own[@]}"; then
                own+=("$name")
            fi
        done
    done
    for name in "${later[@]}" "${unmarked[@]}" "${at_start[@]}"; do
        if is_in "$name" "${own[@]}"; then echo "$name"; fi
    done
}

# A planted DLL that is loaded may stop the program before its first page: the run is then made
# again without the ones loaded, until the first page shows or nothing more is loaded.
wine_own=()
excluded=()
for round in 1 2 3 4 5 6; do
    rest=()
    for name in "${plant[@]}"; do
        is_in "$name" "${excluded[@]}" || rest+=("$name")
    done
    folder=$work/planted-$round
    plant_and_run "$folder" "${rest[@]}"
    mapfile -t found < <(wine_loads "$folder" | sort -u)
    if [[ ${#found[@]} -gt 0 ]]; then
        log "Wine's own DLLs loaded these planted DLLs (out of the program's reach, not" \
            "judged): ${found[*]}"
        wine_own+=("${found[@]}")
    fi
    for name in "${at_start[@]}"; do
        if is_in "$name" "${imports[@]}"; then
            failures+=("the import table brought in the planted $name;")
        fi
    done
    judged=()
    for name in "${later[@]}" "${unmarked[@]}"; do
        is_in "$name" "${found[@]}" || judged+=("$name")
    done
    if [[ ${#judged[@]} -gt 0 ]]; then
        failures+=("the program loaded planted DLLs from its folder: ${judged[*]};")
    fi
    loaded=("${at_start[@]}" "${later[@]}" "${unmarked[@]}")
    { $shown || [[ ${#loaded[@]} -eq 0 ]]; } && break
    excluded+=("${loaded[@]}")
    log "again without the planted DLLs that were loaded"
done
$shown || failures+=("with the planted DLLs the program did not reach its first page;")
[[ ${#failures[@]} -eq 0 ]] || die "${failures[*]}"
log "passed: the program loaded none of the planted DLLs"
