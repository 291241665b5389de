#pragma once

namespace orvelle::iface {

class IMark;

// An owner of IMark objects: the objects register from construction to destruction,
// and the owner marks each of them when the collector marks the owner.
class IMarkList {
public:
    virtual ~IMarkList() = default;
    // Appends the object to the owner's list.
    virtual void AddMark(IMark* mark) = 0;
    // Removes the first entry equal to the object; the others keep their order.
    virtual void RemoveMark(IMark* mark) = 0;
};

} // namespace orvelle::iface
