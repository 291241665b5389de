#pragma once
// The render images of one kind that are alive. The engine calls back on its own
// thread, and may do so after the object that started the render was destroyed (its
// render thread outlives a stop): a callback acts only on an object still listed, and
// holds the lock while it acts, so that a destruction waits for a callback in progress.
// Each kind has its own registry, so that a final render's callback waiting on the
// GUI can never hold up the preview's callback that a stop waits for.

#include "IRenderImage.h"

#include <mutex>
#include <set>

namespace orvelle {

class RenderImageRegistry {
public:
    void Add(const iface::IRenderImage* image) {
        std::lock_guard lock(mutex_);
        live_.insert(image);
    }
    // Returns once no callback acts on the image any more.
    void Remove(const iface::IRenderImage* image) {
        std::lock_guard lock(mutex_);
        live_.erase(image);
    }
    // Runs `action` on the image when it is alive, under the lock.
    template <class Action>
    void WhenAlive(void* value, Action action) {
        auto* image = static_cast<iface::IRenderImage*>(value);
        std::lock_guard lock(mutex_);
        if (live_.contains(image)) action(image);
    }

    // Runs `action` under the lock: a callback that began before has ended, and none acts meanwhile.
    template <class Action>
    void Exclusively(Action action) {
        std::lock_guard lock(mutex_);
        action();
    }

private:
    std::mutex mutex_;
    std::set<const iface::IRenderImage*> live_;
};

} // namespace orvelle
