#pragma once
// Drivers of the physics add-on's three forms, reached only by the names of the classes
// it defines: the older top-level client (through a subclass evaluated here, which can
// clear its class-wide pause flag), the client of its version 3 module, and its
// recording player. A driver advances the simulation one frame per rendered frame.
// Ruby errors of the add-on's methods propagate to the caller.

#include "BaseMarked.h"
#include "SmartRubyPointer.h"

#include <memory>

namespace orvelle {

class SketchyPhysics : public BaseMarked {
public:
    SketchyPhysics(VALUE model, iface::IMarkList* owner);
    ~SketchyPhysics() override;

    // Finds the add-on's class and creates the client; false when the form is missing.
    virtual bool Start() = 0;
    // Advances `count` frames; false without a client.
    virtual bool Step(int count, VALUE view) = 0;
    // Stops the simulation and resets or rewinds it; nothing without a client.
    virtual bool Stop() = 0;

protected:
    // True when `holder` answers exactly true to const_defined? for `name`.
    bool ConstantDefined(VALUE holder, const char* name) const;
    // The same for a constant of the module itself: a module's own const_defined? also
    // finds top-level constants, and the module "SketchyReplay" would find itself.
    bool OwnConstantDefined(VALUE module, const char* name) const;
    // Creates the client from the class that `classPath` evaluates to; false when it
    // does not answer to new.
    bool CreateClient(const char* classPath);
    bool HasClient() const;
    bool StepClient(int count, VALUE view, bool pauseReset);
    bool StopClient(ID finish);

private:
    std::unique_ptr<SmartRubyPointer> client_;
    std::unique_ptr<SmartRubyPointer> model_;
};

// The top-level "SketchyPhysicsClient", driven through the subclass "SketchyPhysicsHack".
class SketchyPhysics2Hack : public SketchyPhysics {
public:
    using SketchyPhysics::SketchyPhysics;
    bool Start() override;
    bool Step(int count, VALUE view) override;
    bool Stop() override;
};

// "MSketchyPhysics3::SketchyPhysicsClient".
class SketchyPhysics3Client : public SketchyPhysics {
public:
    using SketchyPhysics::SketchyPhysics;
    bool Start() override;
    bool Step(int count, VALUE view) override;
    bool Stop() override;
};

// "SketchyReplay::SketchyReplay", the recording player; rewound when stopped.
class SketchyPhysics3Replay : public SketchyPhysics {
public:
    using SketchyPhysics::SketchyPhysics;
    bool Start() override;
    bool Step(int count, VALUE view) override;
    bool Stop() override;
};

} // namespace orvelle
