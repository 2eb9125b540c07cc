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
    for (Form* form : forms_) {
        form->stopTimers();
    }
    showFailure(message);
    end();
}

void Running::end() {
    ended_ = true;
    for (Form* form : forms_) {
        form->stopTimers();
        form->vanish();
    }
    leaveLoop();
}

void Running::formMade(Form& form) {
    forms_.push_back(&form);
}

void Running::formGone(Form& form) {
    std::erase(forms_, &form);
    if (!looping_ || ended_ || !forms_.empty()) {
        return;
    }
    post([this] {
        if (looping_ && !ended_ && forms_.empty()) {
            end();
        }
    });
}

} // namespace toolkit
