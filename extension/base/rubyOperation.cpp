#include "rubyOperation.h"

#include "GuiEntry.h"
#include "RubyDictionary.h"

#include <algorithm>
#include <utility>

namespace orvelle::ruby {
namespace {

// Every living object, oldest first. A model has few (one per context made on it).
std::vector<rubyOperation*>& Living() {
    static std::vector<rubyOperation*> living;
    return living;
}

} // namespace

rubyOperation::rubyOperation(VALUE model, orvelle::iface::IMarkList* owner) : Markable(owner), model_(Values(), model) {
    Living().push_back(this);
}

rubyOperation::~rubyOperation() {
    std::vector<rubyOperation*>& living = Living();
    living.erase(std::remove(living.begin(), living.end(), this), living.end());
    model_.Set(Qnil);
}

void rubyOperation::LetGoOfModel() {
    model_.Set(Qnil);
}

rubyOperation* rubyOperation::OfModel(VALUE model) {
    const std::vector<rubyOperation*>& living = Living();
    for (auto at = living.rbegin(); at != living.rend(); ++at)
        if ((*at)->model_.Value() == model) return *at;
    return nullptr;
}

bool rubyOperation::ModelIsValid() const {
    return !NIL_P(model_.Value()) && model_.Call(dictionary_->id_valid_p) == Qtrue;
}

void rubyOperation::StartOperation(const char* name) {
    FromGui([&] { Push(name); });
}

void rubyOperation::Push(const char* name) {
    names_.emplace_back(name ? name : "");
    if (names_.size() != 1 || !ModelIsValid()) return;
    try {
        StartInHost(names_.front());
    } catch (...) {
        // The host opened nothing, so no commit may follow for this start.
        names_.pop_back();
        throw;
    }
}

void rubyOperation::StartInHost(const std::string& name) {
    if (dictionary_->majorVersion >= 7)
        model_.Call(dictionary_->id_start_operation, name, true);
    else
        model_.Call(dictionary_->id_start_operation, name);
}

void rubyOperation::CommitOperation() {
    FromGui([&] { Pop(); });
}

void rubyOperation::Pop() {
    if (names_.empty()) return;
    names_.pop_back();
    if (!names_.empty()) return;
    const bool takeBack = std::exchange(takeBack_, false);
    if (!ModelIsValid()) return;
    model_.Call(takeBack ? dictionary_->id_abort_operation : dictionary_->id_commit_operation);
}

rubyOperation::TakenBack::TakenBack(rubyOperation& operation, const char* name) : operation_(operation) {
    if (operation_.setAside_) {
        if (!operation_.ModelIsValid()) return;
        operation_.StartInHost(name ? name : "");
        ownHostStep_ = true;
        return;
    }
    const bool outermost = operation_.names_.empty();
    operation_.Push(name);
    if (outermost) operation_.takeBack_ = true;
}

rubyOperation::TakenBack::~TakenBack() {
    try {
        if (!ownHostStep_) {
            operation_.Pop();
        } else if (operation_.ModelIsValid()) {
            operation_.model_.Call(operation_.dictionary_->id_abort_operation);
        }
    } catch (...) {
        // A scope ends on an error's way out as well: the error that brought it here is the one told.
    }
}

rubyOperation::StepSetAside::StepSetAside(rubyOperation& operation) : operation_(operation) {
    if (operation_.names_.empty() || operation_.setAside_ || !operation_.ModelIsValid()) return;
    operation_.model_.Call(operation_.dictionary_->id_commit_operation);
    operation_.setAside_ = setAside_ = true;
}

rubyOperation::StepSetAside::~StepSetAside() {
    if (!setAside_) return;
    operation_.setAside_ = false;
    try {
        if (!operation_.names_.empty() && operation_.ModelIsValid()) operation_.StartInHost(operation_.names_.front());
    } catch (...) {
        // A scope ends on an error's way out as well: the error that brought it here is the one told.
    }
}

} // namespace orvelle::ruby
