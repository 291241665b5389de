#include "RenderLog.h"

#include "EngineFailures.h"
#include "GuiInterop.h"
#include "ModelContext.h"
#include "RenderNumbers.h"

#include <algorithm>

namespace orvelle {

using iface::message_kind::kError;
using iface::message_kind::kLog;

RenderLog::Operation::Operation(RenderLog& log) : log_(log), outer_(log.gathered_) {
    if (!outer_) log_.gathered_ = &errors_;
}

RenderLog::Operation::~Operation() {
    if (outer_) return;
    log_.TellGathered();
    log_.gathered_ = nullptr;
}

void RenderLog::Report(const wchar_t* text, int kind) {
    if (kind == kError && gathered_) {
        if (std::find(gathered_->begin(), gathered_->end(), text) == gathered_->end()) gathered_->push_back(text);
        return;
    }
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    if (gui && gui->SendRenderMessage) gui->SendRenderMessage(text, kind);
}

void RenderLog::ReportFailures(thea::EngineFailures& failures) {
    const std::wstring text = failures.Report([&](const std::wstring& call) { Report(call.c_str(), kLog); });
    if (!text.empty()) Report(text.c_str(), kError);
}

void RenderLog::TellGathered() {
    if (!HasGathered()) return;
    std::wstring text;
    for (const std::wstring& line : *gathered_) text += (text.empty() ? L"" : L"\n") + line;
    gathered_->clear();
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    if (gui && gui->SendRenderMessage) gui->SendRenderMessage(text.c_str(), kError);
}

std::wstring RenderLog::FirstLine(std::wstring text) {
    text = text.substr(0, text.find(L'\n'));
    while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
    return text;
}

bool RenderLog::Ask(const wchar_t* text) {
    TellGathered();
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    return gui && gui->SendRenderQuestion && gui->SendRenderQuestion(text);
}

} // namespace orvelle
