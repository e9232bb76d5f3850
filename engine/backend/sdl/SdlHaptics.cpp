// The controller subsystem is started on the first pulse only, so a run that never pulses
// never touches the input devices. SDL then updates its joysticks in every event poll (the
// device monitor's sockets, each driver's scan) only while a controller is open: the game reads
// no joystick input, and each pulse looks for newly attached controllers itself.

#include "engine/backend/sdl/SdlHaptics.h"

#include <SDL.h>

#include <string>

#include "engine/platform/Log.h"

namespace engine {

namespace {

// Full strength on both motors for a short knock, as a heavy impact feels on a phone.
constexpr Uint16 kHeavyStrength = 0xFFFF;
constexpr Uint32 kHeavyMilliseconds = 120;

class SdlHaptics final : public Haptics {
public:
    SdlHaptics() = default;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    ~SdlHaptics() override {
        if (controller_ != nullptr)
            SDL_GameControllerClose(controller_);
        if (startedSubsystem_)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void HeavyImpact() override {
        if (!EnsureSubsystem())
            return;
        SDL_GameController* controller = ConnectedController();
        if (controller == nullptr)
            return;
        if (SDL_GameControllerRumble(controller, kHeavyStrength, kHeavyStrength,
                                     kHeavyMilliseconds) != 0 &&
            !reportedNoRumble_) {
            reportedNoRumble_ = true;
            LogInfo(std::string("Haptics: the game controller cannot rumble: ") + SDL_GetError());
        }
    }

private:
    bool EnsureSubsystem() {
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0)
            return true;
        if (failedSubsystem_)
            return false;
        SetPolledEachFrame(false);
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            failedSubsystem_ = true;
            LogInfo(std::string("Haptics: no game controller support: ") + SDL_GetError());
            return false;
        }
        startedSubsystem_ = true;
        return true;
    }

    // The open controller while it stays attached, else the first attached one.
    SDL_GameController* ConnectedController() {
        if (controller_ != nullptr && SDL_GameControllerGetAttached(controller_) == SDL_TRUE)
            return controller_;
        if (controller_ != nullptr) {
            SDL_GameControllerClose(controller_);
            controller_ = nullptr;
        }
        SDL_GameControllerUpdate();
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            if (SDL_IsGameController(index) == SDL_TRUE) {
                controller_ = SDL_GameControllerOpen(index);
                if (controller_ != nullptr)
                    break;
            }
        }
        // An open controller is updated in every poll: that is where SDL ends a rumble when its
        // time is up and notices the controller going away.
        SetPolledEachFrame(controller_ != nullptr);
        return controller_;
    }

    // A hint set in the environment is left as it is.
    static void SetPolledEachFrame(bool polled) {
        SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, polled ? "1" : "0");
    }

    SDL_GameController* controller_ = nullptr;
    bool startedSubsystem_ = false;
    bool failedSubsystem_ = false;
    bool reportedNoRumble_ = false;
};

}  // namespace

std::unique_ptr<Haptics> CreateSdlHaptics() {
    return std::make_unique<SdlHaptics>();
}

}  // namespace engine
