"""Checks tarvelin.exe as Windows will load it: a windowed program that needs
only DLLs that come with Windows, carrying its manifest, a multi-size icon and
a version resource.

Usage: exe_test.py TARVELIN_EXE OBJDUMP ICON_SIZES(comma-separated) VERSION DELAY_LOADED_DLLS(comma-separated)
"""

import re
import struct
import subprocess
import sys
import unittest

EXE = None
OBJDUMP = None
ICON_SIZES = None
VERSION = None
DELAY_LOADED = None

# DLLs of every Windows since 10; the C run time msvcrt.dll among them.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll",
               "msvcrt.dll", "oleacc.dll", "oleaut32.dll", "shell32.dll", "user32.dll"}
RT_ICON_GROUP, RT_VERSION, RT_MANIFEST = 14, 16, 24
WINDOWS_GUI = 2


class PortableExecutable:
    """The headers, imports and resources of a PE file (PE32 or PE32+)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        assert self.data[pe:pe + 4] == b"PE\0\0", "no PE signature"
        self.machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", self.data, pe + 4)
        optional = pe + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        self.subsystem = struct.unpack_from("<H", self.data, optional + 68)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.directories = [struct.unpack_from("<II", self.data, directories + 8 * i) for i in range(16)]
        self.pointer = "<I" if magic == 0x10B else "<Q"
        self.image_base = struct.unpack_from(self.pointer, self.data, optional + (28 if magic == 0x10B else 24))[0]
        table = optional + optional_size
        self.sections = []
        for i in range(sections):
            _, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", self.data, table + 40 * i)
            self.sections.append((vaddr, max(vsize, rsize), raw))

    def offset(self, rva):
        for vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise ValueError("RVA outside every section: %#x" % rva)

    def rva(self, offset):
        for vaddr, size, raw in self.sections:
            if raw <= offset < raw + size:
                return vaddr + offset - raw
        raise ValueError("file offset outside every section: %#x" % offset)

    def delay_loaded_slots(self, dll):
        """The initial value of each import slot that the delay-load of a DLL
        fills at its first call: the address of the stub that loads it."""
        name = self.rva(self.data.lower().index(dll.encode() + b"\0"))
        # The delay-load descriptor: attributes (1: addresses are RVAs), the
        # DLL's name, its handle, its slots and the names of its functions.
        descriptor = self.data.index(struct.pack("<II", 1, name))
        slots, names = struct.unpack_from("<II", self.data, descriptor + 12)
        size = struct.calcsize(self.pointer)
        found = []
        for i in range(4096):
            if not struct.unpack_from(self.pointer, self.data, self.offset(names) + size * i)[0]:
                return found
            found.append(struct.unpack_from(self.pointer, self.data, self.offset(slots) + size * i)[0])
        raise AssertionError("no end to the delay-load names of " + dll)

    def resources(self, kind):
        """The data of every resource of a type, whatever its name and language."""
        base = self.directories[2][0]

        def entries(rva):
            at = self.offset(rva)
            named, numbered = struct.unpack_from("<HH", self.data, at + 12)
            for i in range(named + numbered):
                ident, target = struct.unpack_from("<II", self.data, at + 16 + 8 * i)
                yield ident, target

        found = []
        for ident, names in entries(base):
            if ident != kind:
                continue
            for _, languages in entries(base + (names & 0x7FFFFFFF)):
                for _, leaf in entries(base + (languages & 0x7FFFFFFF)):
                    rva, size = struct.unpack_from("<II", self.data, self.offset(base + leaf))
                    found.append(self.data[self.offset(rva):self.offset(rva) + size])
        return found


class TarvelinExe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.exe = PortableExecutable(EXE)

    def test_is_a_windowed_program(self):
        self.assertEqual(self.exe.subsystem, WINDOWS_GUI)

    def test_needs_only_system_dlls_and_loads_at_start_only_what_the_window_needs(self):
        table = subprocess.run([OBJDUMP, "-p", EXE], capture_output=True, text=True, check=True)
        imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)", table.stdout)}
        self.assertTrue(imports, "no imports found")
        self.assertLessEqual(imports, SYSTEM_DLLS)
        self.assertFalse(imports & DELAY_LOADED, "loaded at start, not at first use")
        for dll in DELAY_LOADED:
            self.assertIn(dll.encode(), self.exe.data.lower(), "the delay-load names its DLL")

    def test_every_delay_loaded_function_starts_at_its_loading_stub(self):
        # A slot left 0 (the 32-bit linker drops the stub of a function
        # called only through its slot) would make the first call jump to
        # address 0.
        code = self.exe.sections[0]
        for dll in DELAY_LOADED:
            slots = self.exe.delay_loaded_slots(dll)
            self.assertTrue(slots, dll + " has no delay-loaded function")
            for slot in slots:
                self.assertTrue(code[0] <= slot - self.exe.image_base < code[0] + code[1],
                                "%s: a slot starts at %#x, not in the code" % (dll, slot))

    def test_finds_the_per_monitor_dpi_functions_at_run_time(self):
        # Windows 10 before 1607 has none of them: imported, they would keep
        # the program from loading at all.
        table = subprocess.run([OBJDUMP, "-p", EXE], capture_output=True, text=True, check=True)
        imported = set(re.findall(r"^\t[0-9a-f]+\t +\d+  (\w+)$", table.stdout, re.M))
        self.assertIn("GetProcAddress", imported)
        self.assertFalse(imported & {"GetDpiForWindow", "GetSystemMetricsForDpi",
                                     "AdjustWindowRectExForDpi", "SystemParametersInfoForDpi"})

    def test_manifest_asks_for_visual_styles_dpi_awareness_and_no_elevation(self):
        manifests = self.exe.resources(RT_MANIFEST)
        self.assertEqual(len(manifests), 1)
        manifest = manifests[0].decode("utf-8")
        self.assertIn('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', manifest)
        self.assertIn(">PerMonitorV2, PerMonitor<", manifest)
        self.assertIn('level="asInvoker"', manifest)

    def test_icon_has_every_size(self):
        groups = self.exe.resources(RT_ICON_GROUP)
        self.assertEqual(len(groups), 1)
        count = struct.unpack_from("<H", groups[0], 4)[0]
        sizes = sorted(groups[0][6 + 14 * i] or 256 for i in range(count))
        self.assertEqual(sizes, sorted(ICON_SIZES))

    def test_version_resource_names_the_program_and_its_version(self):
        versions = self.exe.resources(RT_VERSION)
        self.assertEqual(len(versions), 1)
        text = versions[0].decode("utf-16-le", errors="replace")
        self.assertIn("ProductName\0Tarvelin", text.replace("\0\0", "\0"))
        self.assertIn("tarvelin.exe", text)
        self.assertIn(VERSION, text)


if __name__ == "__main__":
    EXE, OBJDUMP = sys.argv[1], sys.argv[2]
    ICON_SIZES = [int(s) for s in sys.argv[3].split(",")]
    VERSION = sys.argv[4]
    DELAY_LOADED = {f"{name}.dll" for name in sys.argv[5].split(",")}
    unittest.main(argv=[sys.argv[0], "-v"])
