# The program icon as files, shared by icons/ (resources) and desktop/ (install rules).
set(TARVELIN_ICON_DIR "${CMAKE_CURRENT_LIST_DIR}")
# Pixel sizes of the PNG renderings tarvelin-<N>.png beside tarvelin.svg.
set(TARVELIN_ICON_SIZES 16 22 24 32 48 64 128 256)
