#include "shell/forms/MemoryClock.h"

#include "passwords/forms/SecretClipboard.h"

namespace dorvane {

namespace {
constexpr int MinuteMilliseconds = 60000;
MemoryClock* programClock = nullptr;
}  // namespace

MemoryClock::MemoryClock(State& state, QObject* parent) : QObject(parent), state_(state) {
    timer_.setInterval(MinuteMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &MemoryClock::Tick);
}

void MemoryClock::SetIconMemory() {
    emit MemoryPictureChanged(MemoryPictureIndex(MemoryIndicatorKey(state_.Memory)));
}

void MemoryClock::StartMemoryTimer() {
    if (!timer_.isActive()) timer_.start();
}

void MemoryClock::StopMemoryTimer() {
    timer_.stop();
}

void MemoryClock::MemoryForgotten() {
    ClearProgramClipboardText();
}

void MemoryClock::Tick() {
    MemoryTimerTick(state_, *this);
}

MemoryClock* MemoryClock::Program() {
    return programClock;
}

void MemoryClock::SetProgram(MemoryClock* clock) {
    programClock = clock;
}

}  // namespace dorvane
