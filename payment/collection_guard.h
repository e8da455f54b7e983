#pragma once

namespace tillora {

// One collection at a time in this process: while one runs (its progress and
// check dialogs spin nested event loops), a hot key, a queued "ShowMain", a
// hook Enter or a click must neither start another nor cancel its dialog.
class CollectionScope {
public:
    CollectionScope();
    ~CollectionScope();
    CollectionScope(const CollectionScope&) = delete;
    CollectionScope& operator=(const CollectionScope&) = delete;

    // False when another collection was already running: this one must not start.
    bool Entered() const { return entered_; }

private:
    bool entered_;
};

bool IsCollectionRunning();

}  // namespace tillora
