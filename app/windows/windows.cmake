# The Windows program (tarvelin.exe); filled in with the Win32 backend.
