#pragma once
// Storage for the coroutine frames of timed sequences. A frame is made when a sequence is
// called and freed when it ends; freed frames are kept, by size, for the next sequence of that
// size. A game starts the same few sequences over and over (a result screen's delay at the end
// of each stage), so once each has run it costs no heap allocation to start again. Frames are
// kept per thread, as sequences run on the thread of their engine; a thread's kept frames are
// freed when it ends. Under AddressSanitizer frames go straight to the heap, so that a frame
// used after its end is still caught.

#include <cstddef>

namespace engine::frame_pool {

// A frame of at least `size` bytes, aligned for any type; throws std::bad_alloc like new.
void* Allocate(std::size_t size);
// Gives back a frame from Allocate with the same `size`.
void Release(void* frame, std::size_t size) noexcept;
// Frames kept for reuse on this thread, and whether frames are kept at all (not under
// AddressSanitizer); for tests.
std::size_t KeptFrames();
bool KeepsFrames();

}  // namespace engine::frame_pool
