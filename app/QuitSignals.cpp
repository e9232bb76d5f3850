#include "app/QuitSignals.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>

namespace rooftops {

namespace {

// Lock-free, so the handler may write it.
std::atomic<int> quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int signalNumber) {
    int none = 0;
    if (!quitSignal.compare_exchange_strong(none, signalNumber)) {
        // Asked again before the frame loop answered: the default action ends the run.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    }
}

void Handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Waits that a signal interrupts (the frame pacing's sleep) go on; the loop sees the
    // request when the frame ends.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

void InstallQuitSignalHandlers() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Handle(OnQuitSignal);
}

void RestoreDefaultQuitSignals() {
    Handle(SIG_DFL);
}

int QuitSignalReceived() {
    return quitSignal.load();
}

}  // namespace rooftops
