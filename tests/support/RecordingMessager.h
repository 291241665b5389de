#pragma once
// The GUI's end of the render messages: keeps every message sent, with its kind, in order.

#include "IMessager.h"

#include <string>
#include <utility>
#include <vector>

namespace orvelle::testkit {

class RecordingMessager : public orvelle::iface::IMessager {
public:
    void SendRenderMessage(const wchar_t* text, int kind) override { sent.emplace_back(text ? text : L"", kind); }

    std::vector<std::pair<std::wstring, int>> sent;
};

} // namespace orvelle::testkit
