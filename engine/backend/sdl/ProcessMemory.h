#pragma once
// The desktop's process-level memory policy, in one place. On Linux with glibc: one malloc
// arena for every thread, and once start-up's one-off work is done, the heap's free pages and
// the resident code pages of LLVM (the shader compiler's back end) given back. On any other
// platform (a browser, a phone) both calls do nothing, and only the tuning is lost.

namespace engine {

// One heap arena for every thread. The game's other threads (the GL driver's preload, the scene
// loader, the sound mixer) allocate little, and an arena of their own would keep its pages for
// the whole run. Call first thing in main, before any thread starts.
void UseOneHeapArena();

// After the renderer has built its programs: returns the heap's free pages to the system and
// drops the resident pages of LLVM's code that loading it and building the programs touched
// (engine/backend/sdl/CodePages); the pipelines compiled later bring back only what they run.
void ReleaseStartupMemory();

}  // namespace engine
