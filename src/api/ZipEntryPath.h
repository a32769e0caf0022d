#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where an entry of a ZIP archive goes below the folder it is unpacked into: the names of the
// folders on the way and, unless the entry is a folder itself, the file's name last.
struct ZipEntryPath {
    std::vector<std::wstring> steps;
    bool isFolder = false;
    friend bool operator==(const ZipEntryPath&, const ZipEntryPath&) = default;
};

// The path of the entry named `name` (UTF-8, as the archive readers give it; "/" or "\"
// between the folders, empty steps and "." steps dropped). Nothing for a name that must not be
// unpacked, on whichever platform it is unpacked: one that would leave the folder (absolute, a
// ".." step), one whose text is no UTF-8, and one that Windows would not take as the plain
// file name it looks like:
//   - a ":" anywhere (a drive, or a named stream of another file);
//   - a control character, or one of <>"|?* that Windows allows in no name;
//   - a step ending in a dot or a space, which Windows drops;
//   - a step naming a device (CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9 and LPT0 to
//     LPT9, COM and LPT with a superscript 1, 2 or 3), in any case, with any extension, and
//     with spaces before the extension.
// Only a folder may name the destination itself ("./").
std::optional<ZipEntryPath> ToZipEntryPath(std::string_view name);
