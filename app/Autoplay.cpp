#include "app/Autoplay.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>

#include "core/Constants.h"
#include "core/Saturating.h"
#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "game/ladder/LadderController.h"

namespace rooftops {

namespace {

constexpr int kLadderFinger = 0;
constexpr int kClickFinger = 11;
constexpr float kPartPitch = rooftops::LadderController::PartPitch;
constexpr int kMaxPartsTried = 100;
// Safety margins, so that float rounding of the ladder's end never decides a crossing.
constexpr float kRoofMargin = 0.15f;
constexpr float kChestReach = 1.35f;
constexpr float kMissMargin = 0.3f;
// Frames to let a screen settle before tapping it.
constexpr int kHomeSettleFrames = 20;
constexpr int kReadySettleFrames = 3;
constexpr int kResultSettleFrames = 30;
// The launch swing lasts 1 s; a little after it the ladder lies flat and the coin is decided.
constexpr double kLandedAfterRelease = 1.05;
// A ladder that stops growing for this long has reached the building's limit.
constexpr double kStallSeconds = 0.45;
constexpr float kArrivalDistance = 0.05f;
constexpr float kFallDepth = 1.0f;

engine::GameObject* FindInScene(engine::Scene& scene, std::string_view name) {
    for (int i = 0; i < scene.RootCount(); ++i) {
        if (auto* found = scene.GetRoot(i)->FindInSubtree(name))
            return found;
    }
    return nullptr;
}

bool IsShown(const engine::GameObject* object) {
    return object != nullptr && object->ActiveInHierarchy();
}

float EndOfLadder(float ladderZ, int parts) {
    return ladderZ + kPartPitch * static_cast<float>(parts - 1);
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, AutoplayOptions options)
    : Autoplay(engine, std::move(options), std::cout) {}

Autoplay::Autoplay(engine::Engine& engine, AutoplayOptions options, std::ostream& out)
    : engine_(engine),
      options_(std::move(options)),
      out_(out),
      choices_(options_.seed),
      startedAt_(std::chrono::steady_clock::now()) {
    // The coin total that the home screen shows when the bot starts.
    totalCoins_ = engine_.prefs().GetInt(tavi::Constants::SettingsCoins, 0);
}

void Autoplay::OnFrameStart(std::int64_t frame) {
    (void)frame;
    ++frames_;
    if (clickFingerToLift_ >= 0) {
        engine_.input().TouchUp(clickFingerToLift_);
        clickFingerToLift_ = -1;
        return;
    }
    if (finished_)
        return;
    Step();
}

void Autoplay::Step() {
    // A result screen can come up from any phase; a crossing still open then ended in a fall
    // that the bot did not see happen.
    const bool overShown = IsShown(Layer(Screen::GameOver));
    if (overShown || IsShown(Layer(Screen::StageClear))) {
        if (phase_ != Phase::AwaitResult && phase_ != Phase::ClosingResult) {
            if (pointerDown_)
                Release();
            if (overShown && (phase_ == Phase::Launching || phase_ == Phase::Walking)) {
                PrintCrossing(false);
            }
            phase_ = Phase::AwaitResult;
            resultFrames_ = 0;
        }
    }
    switch (phase_) {
        case Phase::Idle:
            StepIdle();
            break;
        case Phase::Holding:
            StepHolding();
            break;
        case Phase::Launching:
            StepLaunching();
            break;
        case Phase::Walking:
            StepWalking();
            break;
        case Phase::AwaitResult:
        case Phase::ClosingResult:
            StepResult();
            break;
    }
}

void Autoplay::StepIdle() {
    if (OnHomeScreen()) {
        if (++idleFrames_ < kHomeSettleFrames)
            return;
        idleFrames_ = 0;
        stageCoins_ = 0;
        Click(LayerChild(Screen::Home, "Root/TouchToPlay"));
        return;
    }
    int building = 0;
    if (!ReadyToBuild(building)) {
        idleFrames_ = 0;
        return;
    }
    if (++idleFrames_ < kReadySettleFrames)
        return;
    idleFrames_ = 0;

    auto from = RoofOf(building);
    auto to = RoofOf(building + 1);
    if (!from || !to)
        return;
    crossing_ = Crossing{};
    crossing_.from = building;
    crossing_.to = building + 1;
    crossing_.chest = to->chest;
    crossing_.lowestWalkY = std::min(from->wait.y, to->wait.y);
    crossing_.targetWait = to->wait;
    crossing_.targetParts = PlanParts(*from, *to);
    Press();
    crossing_.pressTime = GameTime();
    crossing_.lastGrowthTime = crossing_.pressTime;
    phase_ = Phase::Holding;
}

void Autoplay::StepHolding() {
    const double now = GameTime();
    const int parts = LadderParts(nullptr);
    if (parts != crossing_.lastSeenParts) {
        crossing_.lastSeenParts = parts;
        crossing_.lastGrowthTime = now;
    }
    // Let go as soon as the ladder shows the wanted length, as a player watching it would: a
    // release reaches the controller before its next growth step, so the count is exact
    // however long the frames are.
    const bool limitReached = parts > 0 && now - crossing_.lastGrowthTime >= kStallSeconds;
    if (parts >= crossing_.targetParts || limitReached) {
        Release();
        crossing_.releaseTime = now;
        phase_ = Phase::Launching;
    }
}

void Autoplay::StepLaunching() {
    engine::GameObject* lastPart = nullptr;
    const int parts = LadderParts(&lastPart);
    if (parts == 0) {
        // Released before the first part: nothing was launched; build again.
        phase_ = Phase::Idle;
        return;
    }
    if (GameTime() - crossing_.releaseTime < kLandedAfterRelease)
        return;
    crossing_.parts = parts;
    crossing_.endZ = lastPart->transform().Position().z;
    crossing_.coin = Coin::None;
    if (engine::GameObject* chest = crossing_.chest.Get()) {
        engine::GameObject* pickUp = chest->Find("CoinGetAnimation");
        crossing_.coin = IsShown(pickUp) ? Coin::Taken : Coin::Missed;
    }
    phase_ = Phase::Walking;
}

void Autoplay::StepWalking() {
    engine::GameObject* character = Character();
    if (character == nullptr)
        return;
    const glm::vec3 at = character->transform().Position();
    if (at.y < crossing_.lowestWalkY - kFallDepth) {
        PrintCrossing(false);
        phase_ = Phase::AwaitResult;
        resultFrames_ = 0;
        return;
    }
    // Standing still on the wait point: the walk on the ladder passes over that point on its
    // way, so being there once is not yet an arrival.
    const bool still = crossing_.seenWalking && glm::distance(at, crossing_.lastPosition) < 1e-4f;
    crossing_.lastPosition = at;
    crossing_.seenWalking = true;
    if (still && glm::distance(at, crossing_.targetWait) <= kArrivalDistance) {
        PrintCrossing(true);
        phase_ = Phase::Idle;
        idleFrames_ = 0;
    }
}

void Autoplay::StepResult() {
    engine::GameObject* gameOver = Layer(Screen::GameOver);
    engine::GameObject* stageClear = Layer(Screen::StageClear);
    const bool overShown = IsShown(gameOver);
    const bool clearShown = IsShown(stageClear);
    if (phase_ == Phase::ClosingResult) {
        if (!overShown && !clearShown) {
            EndStage();
            return;
        }
        // The tap did not close it (the button was not ready yet): tap again.
        if (++resultFrames_ >= kResultSettleFrames)
            phase_ = Phase::AwaitResult;
        return;
    }
    if (!overShown && !clearShown)
        return;
    if (!resultPrinted_) {
        resultPrinted_ = true;
        if (clearShown) {
            ++stagesCleared_;
            clearedCoins_ = tavi::AddSaturating(clearedCoins_, stageCoins_);
            totalCoins_ = tavi::AddSaturating(totalCoins_, stageCoins_);
            fmt::print(out_, "stage-clear coins={} total={}\n", stageCoins_, totalCoins_);
        } else {
            out_ << "game-over\n";
        }
        out_.flush();
        resultFrames_ = 0;
    }
    if (++resultFrames_ < kResultSettleFrames)
        return;
    const Screen layer = clearShown ? Screen::StageClear : Screen::GameOver;
    if (Click(LayerChild(layer, "Root/Panel/ButtonClose"))) {
        phase_ = Phase::ClosingResult;
        resultFrames_ = 0;
    }
}

void Autoplay::EndStage() {
    ++stagesEnded_;
    stageNumber_ = tavi::AddSaturating(stageNumber_, 1);
    stageCoins_ = 0;
    resultPrinted_ = false;
    phase_ = Phase::Idle;
    idleFrames_ = 0;
    if (options_.stages > 0 && stagesEnded_ >= options_.stages)
        finished_ = true;
}

void Autoplay::PrintCrossing(bool landed) {
    ++crossings_;
    if (landed) {
        ++landed_;
    } else {
        ++fell_;
    }
    if (crossing_.coin == Coin::Taken)
        ++stageCoins_;
    // Formatted on the stack (fmt::print), not into a string: no allocation per crossing.
    fmt::print(out_, "crossing stage={} from={} to={} parts={} end_z={:.2f} coin={} result={}\n",
               stageNumber_, crossing_.from, crossing_.to, crossing_.parts, crossing_.endZ,
               CoinText(crossing_.coin), landed ? "landed" : "fell");
    out_.flush();
}

const char* Autoplay::CoinText(Coin coin) {
    switch (coin) {
        case Coin::Taken:
            return "taken";
        case Coin::Missed:
            return "missed";
        case Coin::None:
            break;
    }
    return "none";
}

void Autoplay::PrintSummary(std::ostream& out) const {
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - startedAt_)
                            .count();
    out << fmt::format(
        "autoplay: crossings={} landed={} fell={} stages_cleared={} coins={} frames={} "
        "wall_ms={}\n",
        crossings_, landed_, fell_, stagesCleared_, clearedCoins_, frames_,
        static_cast<long long>(wallMs));
    out.flush();
}

// -- What the bot sees ---------------------------------------------------------------------

bool Autoplay::OnHomeScreen() {
    return IsShown(Layer(Screen::Home)) && !IsShown(Layer(Screen::Play)) &&
           !IsShown(Layer(Screen::GameOver)) && !IsShown(Layer(Screen::StageClear)) &&
           !IsShown(Layer(Screen::Options));
}

// The play screen is up and unpaused, the tutorial asks for a hold, the ladder is empty and
// the character stands on a roof that has a next building.
bool Autoplay::ReadyToBuild(int& building) {
    if (!IsShown(Layer(Screen::Play)))
        return false;
    if (IsShown(LayerChild(Screen::Play, "Root/UIPauseLayer")))
        return false;
    if (!IsShown(LayerChild(Screen::Play, "Root/TutorialText")))
        return false;
    engine::GameObject* character = Character();
    if (LadderLayer() == nullptr || character == nullptr || LadderParts(nullptr) != 0)
        return false;
    const glm::vec3 at = character->transform().Position();
    const int count = BuildingCount();
    for (int i = 0; i + 1 < count; ++i) {
        auto roof = RoofOf(i);
        if (roof && glm::distance(roof->wait, at) <= kArrivalDistance) {
            building = i;
            return true;
        }
    }
    return false;
}

int Autoplay::BuildingCount() {
    engine::GameObject* builds = Builds();
    return builds ? builds->ChildCount() : 0;
}

std::optional<Autoplay::Roof> Autoplay::RoofOf(int building) {
    engine::GameObject* builds = Builds();
    if (builds == nullptr || building < 0 || building >= builds->ChildCount())
        return std::nullopt;
    engine::GameObject* build = builds->GetChild(building);
    engine::GameObject* wait = build->Find("PlayerWaitPoint");
    engine::GameObject* start = build->Find("StartPoint");
    engine::GameObject* end = build->Find("EndPoint");
    if (wait == nullptr || start == nullptr || end == nullptr)
        return std::nullopt;
    Roof roof;
    roof.wait = wait->transform().Position();
    roof.startZ = start->transform().Position().z;
    roof.endZ = end->transform().Position().z;
    engine::GameObject* ladderPoint = build->Find("LadderPoint");
    roof.ladderZ = ladderPoint ? ladderPoint->transform().Position().z : roof.endZ;
    engine::GameObject* chest = build->Find("BuildChest");
    if (IsShown(chest))
        roof.chest = chest;
    return roof;
}

// The number of parts to hold for: a landing on the chest when it is in reach, else on the
// middle of the roof; or, for a planned miss, a ladder just too short or just too long.
int Autoplay::PlanParts(const Roof& from, const Roof& to) {
    // A fraction from the generator's top 24 bits, the same on every standard library (a
    // standard distribution's is not), so a seed misses the same crossings in the browser.
    const float draw = static_cast<float>(choices_() >> 40) / static_cast<float>(1u << 24);
    const bool miss = options_.missProbability > 0.0f &&
                      (options_.missProbability >= 1.0f || draw < options_.missProbability);
    if (miss) {
        const bool shortMiss = nextMissShort_;
        nextMissShort_ = !nextMissShort_;
        if (shortMiss) {
            int parts = 1;
            while (parts + 1 <= kMaxPartsTried &&
                   EndOfLadder(from.ladderZ, parts + 1) < to.startZ - kMissMargin) {
                ++parts;
            }
            return parts;
        }
        int parts = 1;
        while (parts < kMaxPartsTried &&
               EndOfLadder(from.ladderZ, parts) <= to.endZ + kMissMargin) {
            ++parts;
        }
        return parts;
    }

    int best = 0;
    float bestScore = 0.0f;
    const float middle = 0.5f * (to.startZ + to.endZ);
    const engine::GameObject* chest = to.chest.Get();
    const float chestZ = chest ? chest->transform().Position().z : 0.0f;
    for (int parts = 1; parts <= kMaxPartsTried; ++parts) {
        const float end = EndOfLadder(from.ladderZ, parts);
        if (end < to.startZ + kRoofMargin || end > to.endZ - kRoofMargin)
            continue;
        float score = std::fabs(end - middle);
        // On the chest when it can be reached: any landing within reach beats the others.
        if (chest != nullptr && std::fabs(end - chestZ) <= kChestReach) {
            score = std::fabs(end - chestZ) - 1000.0f;
        }
        if (best == 0 || score < bestScore) {
            best = parts;
            bestScore = score;
        }
    }
    if (best == 0) {
        engine::LogWarning(
            "autoplay: no ladder length lands on the next roof; aiming at its middle");
        best = static_cast<int>(std::lround((middle - from.ladderZ) / kPartPitch)) + 1;
    }
    return std::max(best, 1);
}

engine::GameObject* Autoplay::Layer(Screen screen) {
    static constexpr const char* kLayerNames[kScreens] = {
        "UIHomeLayer", "UIPlayLayer", "UIOptionsLayer", "UIGameOverLayer", "UIStageClearLayer"};
    const auto index = static_cast<std::size_t>(screen);
    engine::ObjectHandle& layer = layers_[index];
    if (!layer)
        layer = FindInScene(engine_.scene(), kLayerNames[index]);
    return layer.Get();
}

engine::GameObject* Autoplay::LayerChild(Screen layer, const char* path) {
    engine::GameObject* object = Layer(layer);
    return object ? object->Find(path) : nullptr;
}

engine::GameObject* Autoplay::Character() {
    if (!character_)
        character_ = FindInScene(engine_.scene(), "Player1");
    return character_.Get();
}

engine::GameObject* Autoplay::LadderLayer() {
    if (!ladderLayer_) {
        if (auto* ladder = engine_.scene().FindComponent<LadderController>(true)) {
            ladderLayer_ = &ladder->gameObject();
        }
    }
    return ladderLayer_.Get();
}

// The parts standing in the ladder: the shown children of the ladder layer (its holder of
// parked parts is hidden), the last attached one last. They are counted again only when the
// layer's subtree changed: a child shown, hidden, attached or detached moves the layer's
// layout count.
int Autoplay::LadderParts(engine::GameObject** lastPart) {
    engine::GameObject* ladder = LadderLayer();
    if (ladder == nullptr)
        return 0;
    LadderCount& counted = ladderCount_;
    if (counted.ladder.Get() != ladder || counted.version != ladder->LayoutVersion()) {
        counted.ladder = ladder;
        counted.version = ladder->LayoutVersion();
        counted.parts = 0;
        counted.last = engine::ObjectHandle();
        for (int i = 0; i < ladder->ChildCount(); ++i) {
            engine::GameObject* part = ladder->GetChild(i);
            if (!part->ActiveSelf())
                continue;
            ++counted.parts;
            counted.last = part;
        }
    }
    if (lastPart != nullptr && counted.parts > 0)
        *lastPart = counted.last.Get();
    return counted.parts;
}

engine::GameObject* Autoplay::Builds() {
    if (!builds_)
        builds_ = FindInScene(engine_.scene(), "Builds");
    return builds_.Get();
}

// -- What the bot does ---------------------------------------------------------------------

bool Autoplay::Click(engine::GameObject* button) {
    if (button == nullptr || !button->ActiveInHierarchy() || !options_.guiLocator)
        return false;
    std::optional<glm::vec2> centre = options_.guiLocator(*button);
    if (!centre)
        return false;
    engine_.input().TouchDown(kClickFinger, *centre);
    clickFingerToLift_ = kClickFinger;
    return true;
}

void Autoplay::Press() {
    engine_.input().TouchDown(kLadderFinger, engine_.backend().ScreenSize() * 0.5f);
    pointerDown_ = true;
}

void Autoplay::Release() {
    engine_.input().TouchUp(kLadderFinger);
    pointerDown_ = false;
}

double Autoplay::GameTime() const {
    return engine_.time().GameTimeExact();
}

}  // namespace rooftops
