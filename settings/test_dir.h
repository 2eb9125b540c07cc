// A new, empty temporary directory for a test, on any system.
#pragma once

#include <filesystem>
#include <random>
#include <string>

namespace settings::test {

inline std::filesystem::path makeTempDir() {
    std::random_device random;
    std::filesystem::path dir;
    do {
        dir =
            std::filesystem::temp_directory_path() / ("tarvelin-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir));
    return dir;
}

} // namespace settings::test
