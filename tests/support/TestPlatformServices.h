#pragma once
// Installs test doubles for the platform services into an engine: notifications that go
// nowhere, analytics that are recorded (RecordingAttributionService), haptics that are counted
// (CountingHaptics). Used by the test fixtures and the fuzzers.

namespace engine {
class Engine;
}

namespace testsupport {

void InstallTestPlatformServices(engine::Engine& engine);

}  // namespace testsupport
