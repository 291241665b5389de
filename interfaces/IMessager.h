#pragma once

namespace orvelle::iface {

// Sends a message to the GUI: kind 1 is status text of the render window, 2 a log
// line, 3 a log line and an error dialog. Not counted and never deleted through
// this interface: the application object that implements it outlives its users.
class IMessager {
public:
    virtual void SendRenderMessage(const wchar_t* text, int kind) = 0;

protected:
    ~IMessager() = default;
};

} // namespace orvelle::iface
