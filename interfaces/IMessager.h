#pragma once

namespace orvelle::iface {

// Sends a message to the GUI; kind is a message_kind (RenderNumbers.h). Not counted and never deleted through
// this interface: the application object that implements it outlives its users.
class IMessager {
public:
    virtual void SendRenderMessage(const wchar_t* text, int kind) = 0;

protected:
    ~IMessager() = default;
};

} // namespace orvelle::iface
