/*
 * Each co_await records its wait in the promise and suspends; ResumeDue later checks that record
 * against the clocks in Time and resumes what is due. A resumed sequence may itself call Start or
 * StopAll. So while resuming_ is above zero, ended entries are only emptied, and Compact erases
 * them once the outermost resume is over.
 */
#include "engine/tasks/Scheduler.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace engine {

coro::suspend_always Task::promise_type::await_transform(WaitForSeconds request) {
    wait = WaitKind::GameTime;
    deadline = scheduler->GameTime() + static_cast<double>(request.seconds);
    return {};
}

coro::suspend_always Task::promise_type::await_transform(WaitForSecondsRealtime request) {
    wait = WaitKind::RealTime;
    deadline = scheduler->RealTime() + static_cast<double>(request.seconds);
    return {};
}

coro::suspend_always Task::promise_type::await_transform(WaitForNextFrame) {
    wait = WaitKind::NextFrame;
    frame = scheduler->Frame();
    return {};
}

coro::suspend_always Task::promise_type::await_transform(WaitUntil request) {
    wait = WaitKind::Until;
    until = std::move(request.condition);
    frame = scheduler->Frame();
    return {};
}

double Scheduler::GameTime() const {
    return time_.GameTimeExact();
}
double Scheduler::RealTime() const {
    return time_.RealTimeExact();
}
std::int64_t Scheduler::Frame() const {
    return time_.FrameCount();
}

void Scheduler::Start(const Component& owner, Task sequence) {
    if (!sequence.Valid())
        return;
    // The task is created suspended, and its first co_await reads this pointer, so it must be set
    // before Resume.
    sequence.Promise().scheduler = this;
    entries_.push_back(Entry{&owner, std::move(sequence), false});
    std::size_t index = entries_.size() - 1;
    ++resuming_;
    running_.resize(entries_.size(), false);
    running_[index] = true;
    // A nested Start can reallocate entries_, so the entry is reached by index, and a reference is
    // taken only after the resume.
    entries_[index].task.Resume();
    running_.resize(entries_.size(), false);
    running_[index] = false;
    --resuming_;
    Entry& entry = entries_[index];
    if (entry.cancelled || entry.task.Done())
        entry.task.Reset();
    if (resuming_ == 0)
        Compact();
}

void Scheduler::StopAll(const Component& owner) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (entry.owner != &owner || !entry.task.Valid())
            continue;
        // A coroutine may be destroyed only while suspended, so one that stops its own owner is
        // marked here and destroyed when its Resume returns.
        if (resuming_ > 0 && IsRunning(i)) {
            entry.cancelled = true;  // ended once it suspends
        } else {
            entry.task.Reset();
        }
        entry.owner = nullptr;
    }
    if (resuming_ == 0)
        Compact();
}

bool Scheduler::IsRunning(std::size_t index) const {
    return index < running_.size() && running_[index];
}

bool Scheduler::IsDue(const Task::promise_type& promise) const {
    switch (promise.wait) {
        case Task::WaitKind::None:
            return true;
        case Task::WaitKind::GameTime:
            // The margin absorbs rounding: in real time, ten steps of 0.1 from 0 add up to
            // 0.9999999999999999, which still meets a deadline of 1.
            return time_.GameTimeExact() + 1e-9 >= promise.deadline;
        case Task::WaitKind::RealTime:
            return time_.RealTimeExact() + 1e-9 >= promise.deadline;
        case Task::WaitKind::NextFrame:
            // A wait begun in frame 7 is due from frame 8, however often it is checked before.
            return time_.FrameCount() > promise.frame;
        case Task::WaitKind::Until:
            // An empty condition is never due.
            return time_.FrameCount() > promise.frame && promise.until && promise.until();
    }
    return true;
}

void Scheduler::ResumeDue() {
    ++resuming_;
    // Sequences started during this pass lie beyond the count, so they are not checked in it.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!entries_[i].task.Valid() || entries_[i].cancelled)
            continue;
        if (!IsDue(entries_[i].task.Promise()))
            continue;
        running_.resize(entries_.size(), false);
        running_[i] = true;
        entries_[i].task.Resume();
        running_.resize(entries_.size(), false);
        running_[i] = false;
        Entry& entry = entries_[i];
        if (entry.cancelled || entry.task.Done())
            entry.task.Reset();
    }
    --resuming_;
    if (resuming_ == 0)
        Compact();
}

// Erasing shifts the indexes that Start and ResumeDue hold across a resume, so this may run only
// when resuming_ is 0.
void Scheduler::Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& entry) { return !entry.task.Valid(); }),
                   entries_.end());
    running_.assign(entries_.size(), false);
}

std::size_t Scheduler::Running() const {
    std::size_t count = 0;
    for (const auto& entry : entries_) {
        if (entry.task.Valid())
            ++count;
    }
    return count;
}

}  // namespace engine
