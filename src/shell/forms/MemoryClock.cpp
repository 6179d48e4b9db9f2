/*
 * Drives Dorvane memory once a minute. Each timer tick hands State and this clock to
 * MemoryTimerTick. SetIconMemory emits the picture index for the current memory state, and
 * MemoryForgotten runs the clipboard callback when one was given.
 */
#include "shell/forms/MemoryClock.h"

#include <utility>

#include "core/StateParts.h"
#include "core/state/Memory.h"

namespace dorvane {

namespace {
constexpr int MinuteMilliseconds = 60000;
}  // namespace

MemoryClock::MemoryClock(State& state, std::function<void()> forgetClipboard, QObject* parent)
    : QObject(parent), state_(state), forgetClipboard_(std::move(forgetClipboard)) {
    timer_.setInterval(MinuteMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &MemoryClock::Tick);
}

void MemoryClock::SetIconMemory() {
    emit MemoryPictureChanged(MemoryPictureIndex(MemoryIndicatorKey(MemoryOf(state_))));
}

void MemoryClock::StartMemoryTimer() {
    // Checked first because start on a running timer would restart its minute.
    if (!timer_.isActive()) timer_.start();
}

void MemoryClock::StopMemoryTimer() {
    timer_.stop();
}

void MemoryClock::MemoryForgotten() {
    if (forgetClipboard_) forgetClipboard_();
}

void MemoryClock::Tick() {
    MemoryTimerTick(state_, *this);
}

}  // namespace dorvane
