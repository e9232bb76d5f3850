#include "game/ladder/LadderController.h"

#include <fmt/format.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/Engine.h"
#include "engine/assets/FieldReader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/GameConstants.h"
#include "game/ladder/LadderPartPositionHelper.h"
#include "game/stage/StageController.h"

namespace rooftops {

namespace {

constexpr const char* kLadderPartTemplate = "Prefabs/LadderPart";
constexpr float kColliderWidth = 1.04f;
constexpr float kColliderDepth = 0.184f;
constexpr float kColliderExtraHeight = 0.35f;
// Parked parts carry this world yaw, so attached ones sit turned 90 degrees in the ladder.
const glm::vec3 kPartParkedRotation(0.0f, 90.0f, 0.0f);

}  // namespace

void LadderController::ReadFields(const engine::FieldReader& fields) {
    fields.Read("tempLayerPart", tempLayerPart);
}

void LadderController::Awake() {
    CreatePool();
    boxCollider = gameObject().GetComponent<engine::BoxCollider>();
    rigidbody = gameObject().GetComponent<engine::Rigidbody>();
    if (!boxCollider)
        engine::LogError("LadderController: the ladder layer has no BoxCollider");
    if (!rigidbody)
        engine::LogError("LadderController: the ladder layer has no Rigidbody");
}

void LadderController::CreatePool() {
    engine::Scene& scene = GetScene();
    if (!tempLayerPart) {
        // Parked parts must stay out of view: give them an inactive holder of their own.
        engine::LogError(
            "LadderController: \"tempLayerPart\" is not set; parking parts in a new "
            "inactive holder");
        engine::GameObject* holder = scene.CreateObject("LadderPartHolder");
        holder->SetActive(false);
        tempLayerPart = holder;
    }
    engine::Resources& resources = engine::Engine::Get().resources();
    const auto source = resources.LoadTemplate(kLadderPartTemplate);
    ladderParts.reserve(PoolSize);
    for (int i = 0; i < PoolSize; ++i) {
        // Without the template (already reported) the ladder still works, unseen.
        engine::GameObject* part =
            source ? resources.Instantiate(*source, scene) : scene.CreateObject("LadderPart");
        part->transform().SetParent(&tempLayerPart->transform(), true);
        part->AddComponent<LadderPartPositionHelper>();
        ladderParts.emplace_back(part);
    }
}

void LadderController::Initialize(StageController* stage) {
    stageController = stage;
    ladderLayer = &gameObject();
    // Clears leftovers from the layer, last child first, but never the holder of the pool:
    // losing it would lose every part for good.
    engine::Transform& layer = ladderLayer->transform();
    for (int i = layer.ChildCount() - 1; i >= 0; --i) {
        if (i >= layer.ChildCount())
            continue;
        engine::Transform* child = layer.GetChild(i);
        if (child == nullptr)
            continue;
        if (tempLayerPart && tempLayerPart->transform().IsChildOf(*child))
            continue;
        GetScene().DestroyImmediate(child->gameObject());
    }
}

void LadderController::ResetCollider() {
    if (rigidbody)
        rigidbody->SetKinematic(true);
    if (boxCollider) {
        boxCollider->SetEnabled(false);
        boxCollider->SetSize(glm::vec3(kColliderWidth, 0.0f, kColliderDepth));
        boxCollider->SetCenter(glm::vec3(0.0f));
    }
}

void LadderController::DrawLadder() {
    engine::GameObject* ladderPoint =
        stageController ? stageController->GetCurrentBuildModel().ladderPointObject.Get() : nullptr;
    // The layer stands up before the parts are parked: the holder may hang under it, and parts
    // parked while it still lay flat from the last launch would turn with it as it stood up,
    // so that every later ladder would be grown from turned parts.
    engine::GameObject* layer = ladderLayer ? ladderLayer.Get() : &gameObject();
    if (ladderPoint != nullptr) {
        layer->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        layer->transform().SetPosition(ladderPoint->transform().Position());
    }
    engine::Transform* holder = tempLayerPart ? &tempLayerPart->transform() : nullptr;
    for (const engine::ObjectHandle& handle : ladderParts) {
        engine::GameObject* part = handle.Get();
        if (part == nullptr || holder == nullptr)
            continue;
        part->transform().SetParent(holder, true);
        part->transform().SetEulerAngles(kPartParkedRotation);
    }
    ladderLastPart.Reset();
    ResetCollider();

    if (!stageController) {
        engine::LogError("LadderController: DrawLadder before Initialize");
        return;
    }
    if (ladderPoint == nullptr)
        return;
    flagIsLaunch = false;
    currentParts = 0;
}

engine::GameObject* LadderController::AddPart() {
    const std::int32_t n = currentParts;
    engine::GameObject* part =
        n < static_cast<std::int32_t>(ladderParts.size()) ? ladderParts[n].Get() : nullptr;
    if (part == nullptr) {
        engine::LogError(fmt::format("LadderController: no ladder part left for part {}", n + 1));
        return nullptr;
    }
    engine::GameObject* layer = ladderLayer ? ladderLayer.Get() : &gameObject();
    part->transform().SetParent(&layer->transform(), true);
    part->transform().SetLocalPosition(
        glm::vec3(0.0f, PartPitch * static_cast<float>(n - 1), 0.0f));
    if (auto* slide = part->GetComponent<LadderPartPositionHelper>()) {
        slide->StartAnimation(glm::vec3(0.0f, PartPitch * static_cast<float>(n), 0.0f));
    }
    ladderLastPart = part;
    currentParts = n + 1;
    if (boxCollider) {
        const float height = kColliderExtraHeight + PartPitch * static_cast<float>(n + 1);
        boxCollider->SetSize(glm::vec3(kColliderWidth, height, kColliderDepth));
        boxCollider->SetCenter(glm::vec3(0.0f, height * 0.5f, 0.0f));
    }
    return part;
}

void LadderController::LaunchLadder() {
    flagIsLaunch = true;
    counter = 0.0f;
}

void LadderController::AddLadderGravity() {
    if (rigidbody)
        rigidbody->SetKinematic(false);
    if (boxCollider)
        boxCollider->SetEnabled(true);
}

void LadderController::Update() {
    if (!flagIsLaunch)
        return;
    counter += engine::Engine::Get().time().DeltaTime();
    const float elapsed = counter / GameConstants::GameLadderLaunchTime;
    const float u = std::clamp(elapsed * elapsed, 0.0f, 1.0f);
    const float degrees = 90.0f * (3.0f * u * u - 2.0f * u * u * u);
    // A positive turn about +x carries the ladder's +y onto +z: it falls towards the next roof.
    engine::GameObject* layer = ladderLayer ? ladderLayer.Get() : &gameObject();
    layer->transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)));
    if (elapsed >= 1.0f)
        flagIsLaunch = false;
}

}  // namespace rooftops
