/*
 * Keeps one process-wide flag that the first scope to arrive sets and only that scope clears
 * again.
 */
#include "payment/collection_guard.h"

#include <atomic>

namespace tillora {
namespace {

std::atomic<bool> running{false};

}  // namespace

CollectionScope::CollectionScope() : entered_(!running.exchange(true)) {}

CollectionScope::~CollectionScope() {
    if (entered_) running = false;
}

bool IsCollectionRunning() {
    return running;
}

}  // namespace tillora
