#pragma once
// Runs the timed sequences of every component: starts them, resumes the due ones once per
// frame, and ends those whose owner has been destroyed.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tasks/Task.h"

namespace engine {

class Component;
class Time;

class Scheduler {
public:
    explicit Scheduler(const Time& time) : time_(time) {}

    // Runs `sequence` at once up to its first wait, then keeps it until it ends.
    void Start(const Component& owner, Task sequence);
    // Ends every sequence owned by `owner`.
    void StopAll(const Component& owner);
    // Resumes every sequence whose wait is over. Called once per frame.
    void ResumeDue();
    std::size_t Running() const;

    double GameTime() const;
    double RealTime() const;
    std::int64_t Frame() const;

private:
    struct Entry {
        const Component* owner;
        Task task;
        bool cancelled;
    };
    bool IsDue(const Task::promise_type& promise) const;
    bool IsRunning(std::size_t index) const;
    void Compact();

    const Time& time_;
    std::vector<Entry> entries_;
    std::vector<bool> running_;  // which entries are inside a resume right now
    int resuming_ = 0;
};

}  // namespace engine
