#include "EngineFailures.h"

#include "StringUtils.h"

namespace orvelle::thea {
namespace {

// A failing engine fails every call alike: a few lines tell what, the count the rest.
constexpr std::size_t kReportedCalls = 8;

thread_local EngineFailures* innermost = nullptr;

} // namespace

EngineFailures::EngineFailures() : outer_(innermost) {
    innermost = this;
}

EngineFailures::~EngineFailures() {
    innermost = outer_;
    if (outer_) outer_->calls_.insert(outer_->calls_.end(), calls_.begin(), calls_.end());
}

void EngineFailures::Note(std::string call) {
    if (innermost) innermost->calls_.push_back({std::move(call), false});
}

bool EngineFailures::AnyUnreported() const {
    for (const Call& call : calls_)
        if (!call.reported) return true;
    return false;
}

void EngineFailures::Report(const std::function<void(const std::wstring&)>& send) {
    std::size_t sent = 0, left = 0;
    for (Call& call : calls_) {
        if (call.reported) continue;
        call.reported = true;
        if (sent < kReportedCalls) {
            send(L"The engine refused " + ToWide(call.text) + L".");
            ++sent;
        } else {
            ++left;
        }
    }
    if (left > 0) send(L"The engine refused " + std::to_wstring(left) + L" more calls.");
}

} // namespace orvelle::thea
