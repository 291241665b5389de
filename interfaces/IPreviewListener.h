#pragma once

namespace orvelle::iface {

// The GUI's listener of the material preview renderer. Not reference-counted:
// the GUI owns it and takes it back before it goes. The slot order is shared
// with the extension; keep it.
class IPreviewListener {
public:
    virtual ~IPreviewListener() = default;
    // A preview render has ended and its picture is ready; called on the
    // engine's thread.
    virtual void PreviewEnded() = 0;
};

} // namespace orvelle::iface
