#pragma once

namespace orvelle::iface {

// An object that holds Ruby values and marks them when its owner is marked by the
// host's garbage collector.
class IMark {
public:
    virtual ~IMark() = default;
    virtual void Mark() = 0;
};

} // namespace orvelle::iface
