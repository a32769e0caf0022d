#!/usr/bin/env python3
"""Lists the DLLs a Windows program loads on first use, and checks their import pointers.

    python3 scripts/delay-imports.py PROGRAM.exe NM

PROGRAM.exe is the program as linked (with its symbols); NM is the toolchain's nm. Prints one
DLL name a line. Exits with 1 when a function's import pointer is empty in the file: each must
point at the code that loads its DLL on the first call. The 32-bit GNU linker leaves it empty for
a function that the code calls through a DLL-import declaration, and the program would then jump
to address 0 on that first call.

The GNU linker does not fill in the delay-import entry of the data directories: the descriptors
are found by the symbols the import libraries give them.
"""
import struct
import subprocess
import sys

DESCRIPTOR_SYMBOL = "__DELAY_IMPORT_DESCRIPTOR_"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    program, nm = sys.argv[1], sys.argv[2]
    with open(program, "rb") as file:
        data = file.read()

    header = struct.unpack_from("<I", data, 0x3C)[0]
    sections_count = struct.unpack_from("<H", data, header + 6)[0]
    optional_size = struct.unpack_from("<H", data, header + 20)[0]
    optional = header + 24
    pe32_plus = struct.unpack_from("<H", data, optional)[0] == 0x20B
    image_base = struct.unpack_from("<Q" if pe32_plus else "<I", data,
                                    optional + (24 if pe32_plus else 28))[0]
    pointer_format = "<Q" if pe32_plus else "<I"
    pointer_size = 8 if pe32_plus else 4
    sections = []
    for index in range(sections_count):
        entry = optional + optional_size + 40 * index
        virtual_size, address, raw_size, raw_offset = struct.unpack_from("<4I", data, entry + 8)
        sections.append((address, max(virtual_size, raw_size), raw_size, raw_offset))

    def offset_of(rva):
        for address, size, raw_size, raw_offset in sections:
            if address <= rva < address + size:
                if rva - address >= raw_size:
                    return None  # in memory only: zero-filled
                return raw_offset + rva - address
        raise ValueError(f"address {rva:#x} is in no section")

    def pointer_at(rva):
        offset = offset_of(rva)
        return 0 if offset is None else struct.unpack_from(pointer_format, data, offset)[0]

    def text_at(rva):
        offset = offset_of(rva)
        return data[offset:data.index(b"\0", offset)].decode("ascii")

    # Descriptor fields: attributes, then the DLL's name, module handle, import pointers and
    # import names, as addresses relative to the image when attribute bit 0 is set.
    def relative(value, attributes):
        return value if attributes & 1 else value - image_base

    symbols = subprocess.run([nm, program], check=True, capture_output=True, text=True).stdout
    empty = []
    names = []
    for line in symbols.splitlines():
        parts = line.split()
        if len(parts) != 3 or not parts[2].lstrip("_").startswith(DESCRIPTOR_SYMBOL.lstrip("_")):
            continue
        descriptor = int(parts[0], 16) - image_base
        attributes, name, _, pointers, import_names = struct.unpack_from(
            "<5I", data, offset_of(descriptor))
        dll = text_at(relative(name, attributes))
        names.append(dll)
        pointers = relative(pointers, attributes)
        import_names = relative(import_names, attributes)
        ordinal_flag = 1 << (pointer_size * 8 - 1)
        index = 0
        while (entry := pointer_at(import_names + index * pointer_size)) != 0:
            if pointer_at(pointers + index * pointer_size) == 0:
                # A name entry starts with a two-byte hint.
                function = (f"#{entry & 0xFFFF}" if entry & ordinal_flag else
                            text_at(relative(entry, attributes) + 2))
                empty.append(f"{dll} {function}")
            index += 1
    for dll in sorted(set(names), key=str.lower):
        print(dll)
    if empty:
        print("empty import pointers (a call through a DLL-import declaration?): "
              + ", ".join(empty), file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
