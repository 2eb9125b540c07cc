#include "toolkit/backend.h"

namespace toolkit {

Outcome Running::run() {
    if (!ended_) {
        looping_ = true;
        const int loopStatus = loop();
        looping_ = false;
        if (!ended_ && loopStatus != 0) {
            return Outcome::failed;
        }
    }
    return failed_ ? Outcome::failed : Outcome::ended;
}

void Running::dispatch(Handler handler) { // NOLINT(performance-unnecessary-value-param)
    if (ended_ || !handler) {
        return;
    }
    runHandler(handler, [this](const std::string& message) { fail(message); });
}

void Running::later(Handler handler) {
    post([this, handler = std::move(handler)] { dispatch(handler); });
}

// The user reads the failure while no further event runs, then every window
// closes.
void Running::fail(const std::string& message) {
    if (ended_) {
        return;
    }
    ended_ = true;
    failed_ = true;
    for (LoadedWindow* window : loadedWindows_) {
        window->stopTimers();
    }
    showFailure(message);
    end();
}

void Running::end() {
    ended_ = true;
    for (LoadedWindow* window : loadedWindows_) {
        window->stopTimers();
        window->vanish();
    }
    leaveLoop();
}

void Running::windowLoaded(LoadedWindow& window) {
    loadedWindows_.push_back(&window);
}

void Running::windowUnloaded(LoadedWindow& window) {
    std::erase(loadedWindows_, &window);
    if (!looping_ || ended_ || !loadedWindows_.empty()) {
        return;
    }
    post([this] {
        if (looping_ && !ended_ && loadedWindows_.empty()) {
            end();
        }
    });
}

} // namespace toolkit

namespace toolkit {

namespace {

// The next code point of UTF-8 text from `at`, which it moves past it; an
// ill-formed byte counts as a character of no direction.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at++]);
    const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0) {
        return 0;
    }
    char32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more && at < text.size(); ++i) {
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3F);
    }
    return code;
}

enum class Strong { None, LeftToRight, RightToLeft };

// The direction a character is written in, by the blocks of Unicode's
// scripts: Hebrew, Arabic, Syriac, Thaana, N'Ko and their kin from the right;
// the letters of the other scripts from the left; digits, punctuation,
// spaces, symbols and emoji in none.
Strong strongDirection(char32_t c) {
    const auto in = [c](char32_t first, char32_t last) { return c >= first && c <= last; };
    if (in(0x0660, 0x0669) || in(0x06F0, 0x06F9)) {
        return Strong::None; // Arabic digits
    }
    if (in(0x0590, 0x08FF) || in(0xFB1D, 0xFDFF) || in(0xFE70, 0xFEFF) || in(0x10800, 0x10FFF) ||
        in(0x1E800, 0x1EFFF)) {
        return Strong::RightToLeft;
    }
    if (in('A', 'Z') || in('a', 'z') || c == 0xAA || c == 0xB5 || c == 0xBA ||
        (in(0xC0, 0x2B8) && c != 0xD7 && c != 0xF7) || in(0x0370, 0x03FF) || in(0x0400, 0x058F) ||
        in(0x0900, 0x1FFF) || in(0x2C00, 0x2DFF) || in(0x3040, 0x9FFF) || in(0xA000, 0xD7FF) ||
        in(0xF900, 0xFAFF) || in(0xFF21, 0xFF3A) || in(0xFF41, 0xFF5A) || in(0x10000, 0x107FF) ||
        in(0x20000, 0x3FFFF)) {
        return Strong::LeftToRight;
    }
    return Strong::None;
}

} // namespace

bool readsRightToLeft(std::string_view text, bool windowsRightToLeft) {
    for (std::size_t at = 0; at < text.size();) {
        switch (strongDirection(nextCodePoint(text, at))) {
        case Strong::LeftToRight:
            return false;
        case Strong::RightToLeft:
            return true;
        case Strong::None:
            break;
        }
    }
    return windowsRightToLeft;
}

Place seenPlace(const Place& place, Twips clientWidth, bool rightToLeft) {
    if (!rightToLeft) {
        return place;
    }
    return {clientWidth - place.left - place.width, place.top, place.width, place.height};
}

} // namespace toolkit
