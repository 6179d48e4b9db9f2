/*
 * Holds one test hook in an atomic pointer; each KillPoint call passes its step name to that hook,
 * or does nothing when none is installed.
 */
#include "platform/KillPoint.h"

#include <atomic>

namespace dorvane {

namespace {

std::atomic<KillPointHook> installedHook{nullptr};

}  // namespace

void SetKillPointHook(KillPointHook hook) {
    installedHook.store(hook, std::memory_order_relaxed);
}

void KillPoint(const char* step) {
    if (const KillPointHook hook = installedHook.load(std::memory_order_relaxed)) hook(step);
}

}  // namespace dorvane
