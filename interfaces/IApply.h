#pragma once

namespace orvelle::iface {

// The part of a material that writes it into the engine. It is the second base of
// the material objects, reached from the material and never counted on its own, so
// it has no destructor slot: slot 0 is Apply.
// The slot order is shared by both libraries: append, never reorder.
class IApply {
public:
    // Clears the modified flag, then writes the whole material into the engine's
    // model material of that index.
    virtual void Apply(int engineModel) = 0;
    // Set when the material is made and by edits that need the engine material
    // rebuilt (type and template texts); cleared by Apply.
    virtual bool IsModified() = 0;

protected:
    ~IApply() = default;
};

} // namespace orvelle::iface
