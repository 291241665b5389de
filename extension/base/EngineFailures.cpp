/*
 * Keeps two per-thread stacks as linked lists: `innermost` and `innermostSubject` point at the
 * most recently opened collection and subject, and each object remembers in `outer_` the one it
 * covered. Constructors push and destructors pop, so objects must close in reverse order of
 * opening on the thread that opened them. Note appends to the innermost collection, capturing the
 * current subject at that moment. Report walks the unreported calls once, logging them and
 * gathering their distinct subjects into one text.
 */
#include "EngineFailures.h"

#include "StringUtils.h"

#include <algorithm>

namespace orvelle::thea {
namespace {

// A failing engine fails every call alike: a few lines tell what, the count the rest.
constexpr std::size_t kLoggedCalls = 8;
// A message naming more than this many things would not fit on the screen.
constexpr std::size_t kNamedSubjects = 8;

// Being thread_local, collections and subjects on different threads never see one another.
thread_local EngineFailures* innermost = nullptr;
thread_local EngineSubject* innermostSubject = nullptr;

} // namespace

EngineFailures::EngineFailures() : outer_(innermost) {
    innermost = this;
}

EngineFailures::~EngineFailures() {
    innermost = outer_;
    // Calls are copied with their reported flags, so the outer collection's Report skips what this
    // one already reported.
    if (outer_) outer_->calls_.insert(outer_->calls_.end(), calls_.begin(), calls_.end());
}

void EngineFailures::Note(std::string call) {
    // The subject is copied now, so it stays right after its EngineSubject closes.
    if (innermost) innermost->calls_.push_back({std::move(call), EngineSubject::Current(), false});
}

bool EngineFailures::AnyUnreported() const {
    for (const Call& call : calls_)
        if (!call.reported) return true;
    return false;
}

std::optional<iface::ExtensionText> EngineFailures::Report(const std::function<void(const std::wstring&)>& log) {
    std::size_t logged = 0, unlogged = 0;
    std::vector<iface::ExtensionText> subjects;
    std::vector<std::pair<iface::TextId, std::wstring>> seen;
    for (Call& call : calls_) {
        if (call.reported) continue;
        // The call is marked before the duplicate check, so a call whose subject was already named
        // is still counted as reported.
        call.reported = true;
        if (logged < kLoggedCalls) {
            log(L"The engine refused " + ToWide(call.text) + L".");
            ++logged;
        } else {
            ++unlogged;
        }
        // Calls made outside every subject: settings and steps that name themselves.
        iface::ExtensionText subject =
            call.subject.value_or(iface::ExtensionText{iface::TextId::SubjectOtherParts, {}});
        // Subjects are compared by id and first parameter only, so several refused calls about the
        // light "Lamp" name it once.
        std::pair<iface::TextId, std::wstring> key{subject.id,
                                                   subject.parameters.empty() ? L"" : subject.parameters[0].value};
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(std::move(key));
        subjects.push_back(std::move(subject));
    }
    if (unlogged > 0) log(L"The engine refused " + std::to_wstring(unlogged) + L" more calls.");
    // Every unreported call adds or matches a subject, so this is empty only when nothing was left
    // to report.
    if (subjects.empty()) return std::nullopt;
    iface::TextParameter named;
    // With 11 distinct subjects, `more` is 3: the first 8 are named, and the text wraps them in
    // SubjectsAndMore with the count "3".
    const std::size_t more = subjects.size() > kNamedSubjects ? subjects.size() - kNamedSubjects : 0;
    named.texts.assign(subjects.begin(), subjects.end() - static_cast<std::ptrdiff_t>(more));
    if (more == 0) return iface::ExtensionText{iface::TextId::EngineDidNotAccept, {std::move(named)}};
    iface::TextParameter andMore;
    andMore.texts.push_back({iface::TextId::SubjectsAndMore, {std::move(named), {std::to_wstring(more), {}}}});
    return iface::ExtensionText{iface::TextId::EngineDidNotAccept, {std::move(andMore)}};
}

EngineSubject::EngineSubject(iface::TextId subject) : text_{subject, {}}, outer_(innermostSubject) {
    innermostSubject = this;
}

EngineSubject::EngineSubject(iface::TextId kind, const std::wstring& name)
    : text_{kind, {{name, {}}}}, outer_(innermostSubject) {
    innermostSubject = this;
}

EngineSubject::~EngineSubject() {
    innermostSubject = outer_;
}

// Returns a copy of the innermost subject's text, or none when no subject is open.
std::optional<iface::ExtensionText> EngineSubject::Current() {
    if (!innermostSubject) return std::nullopt;
    return innermostSubject->text_;
}

} // namespace orvelle::thea
