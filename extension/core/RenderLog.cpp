/*
 * Sends the render log's lines, texts and questions to the GUI through the context's GuiInterop,
 * skipping any callback the interop lacks. An Operation installs its own error list unless one is
 * already installed; errors told meanwhile are kept once each and sent as one error message when
 * the outermost Operation ends, or before a question is asked.
 */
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
    // Only the outermost operation installs its list; a nested one keeps outer_ non-null and adds
    // to the outer list.
    if (!outer_) log_.gathered_ = &errors_;
}

RenderLog::Operation::~Operation() {
    if (outer_) return;
    log_.TellGathered();
    log_.gathered_ = nullptr;
}

void RenderLog::LogLine(const wchar_t* line) {
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    if (gui && gui->SendRenderMessage) gui->SendRenderMessage(line, kLog);
}

void RenderLog::Tell(const iface::ExtensionText& text, int kind) {
    if (kind == kError && gathered_) {
        if (std::find(gathered_->begin(), gathered_->end(), text) == gathered_->end()) gathered_->push_back(text);
        return;
    }
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    if (gui && gui->SendRenderText) gui->SendRenderText(&text, 1, kind);
}

void RenderLog::ReportFailures(thea::EngineFailures& failures) {
    const auto text = failures.Report([&](const std::wstring& call) { LogLine(call.c_str()); });
    if (text) Tell(*text, kError);
}

void RenderLog::TellGathered() {
    if (!HasGathered()) return;
    const std::vector<iface::ExtensionText> lines = std::move(*gathered_);
    // A moved-from vector is valid but unspecified, so it is cleared and later errors start from
    // empty.
    gathered_->clear();
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    if (gui && gui->SendRenderText) gui->SendRenderText(lines.data(), static_cast<int>(lines.size()), kError);
}

std::wstring RenderLog::FirstLine(std::wstring text) {
    // Without a newline, find returns npos and the whole text is kept; trailing stops and spaces
    // are then dropped, so "Failed. \nDetails" gives "Failed".
    text = text.substr(0, text.find(L'\n'));
    while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
    return text;
}

bool RenderLog::Ask(const iface::ExtensionText& question) {
    TellGathered();
    const reference_pointer<GuiInterop> gui(context_->GetGuiInterop());
    return gui && gui->AskRenderText && gui->AskRenderText(&question);
}

} // namespace orvelle
