#include "EngineFailures.h"

#include "StringUtils.h"

#include <algorithm>

namespace orvelle::thea {
namespace {

// A failing engine fails every call alike: a few lines tell what, the count the rest.
constexpr std::size_t kLoggedCalls = 8;
// A message naming more than this many things would not fit on the screen.
constexpr std::size_t kNamedSubjects = 8;
// Calls made outside every subject: settings and steps that name themselves.
constexpr const wchar_t* kUnnamedSubject = L"other parts of the scene";

thread_local EngineFailures* innermost = nullptr;
thread_local EngineSubject* innermostSubject = nullptr;

} // namespace

EngineFailures::EngineFailures() : outer_(innermost) {
    innermost = this;
}

EngineFailures::~EngineFailures() {
    innermost = outer_;
    if (outer_) outer_->calls_.insert(outer_->calls_.end(), calls_.begin(), calls_.end());
}

void EngineFailures::Note(std::string call) {
    if (innermost) innermost->calls_.push_back({std::move(call), EngineSubject::Current(), false});
}

bool EngineFailures::AnyUnreported() const {
    for (const Call& call : calls_)
        if (!call.reported) return true;
    return false;
}

std::wstring EngineFailures::Report(const std::function<void(const std::wstring&)>& log) {
    std::size_t logged = 0, unlogged = 0;
    std::vector<std::wstring> subjects;
    for (Call& call : calls_) {
        if (call.reported) continue;
        call.reported = true;
        if (logged < kLoggedCalls) {
            log(L"The engine refused " + ToWide(call.text) + L".");
            ++logged;
        } else {
            ++unlogged;
        }
        const std::wstring subject = call.subject.empty() ? kUnnamedSubject : call.subject;
        if (std::find(subjects.begin(), subjects.end(), subject) == subjects.end()) subjects.push_back(subject);
    }
    if (unlogged > 0) log(L"The engine refused " + std::to_wstring(unlogged) + L" more calls.");
    if (subjects.empty()) return {};
    std::wstring text = L"The engine did not accept ";
    for (std::size_t i = 0; i < subjects.size() && i < kNamedSubjects; ++i) text += (i ? L", " : L"") + subjects[i];
    if (subjects.size() > kNamedSubjects)
        text += L" and " + std::to_wstring(subjects.size() - kNamedSubjects) + L" more";
    return text + L".";
}

EngineSubject::EngineSubject(std::wstring words) : words_(std::move(words)), outer_(innermostSubject) {
    innermostSubject = this;
}

EngineSubject::~EngineSubject() {
    innermostSubject = outer_;
}

const std::wstring& EngineSubject::Current() {
    static const std::wstring none;
    return innermostSubject ? innermostSubject->words_ : none;
}

std::wstring Named(const wchar_t* kind, const std::wstring& name) {
    return std::wstring(kind) + L" \"" + name + L"\"";
}

} // namespace orvelle::thea
