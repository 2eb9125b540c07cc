# End-to-end tests of tarvelin.exe under Wine.
