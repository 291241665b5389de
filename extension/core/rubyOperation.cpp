/*
 * Tracks nested undo operations in names_. The host sees a start only for the first name pushed
 * and a commit only when the last pop empties the list. HostPause commits the open host operation
 * for its own scope and restarts it afterwards under names_.front().
 */
#include "rubyOperation.h"

#include "GuiEntry.h"
#include "RubyDictionary.h"

namespace orvelle::ruby {

rubyOperation::rubyOperation(VALUE model, orvelle::iface::IMarkList* owner)
    : Markable(owner), model_(Values(), model) {}

rubyOperation::~rubyOperation() {
    model_.Set(Qnil);
}

bool rubyOperation::ModelIsValid() const {
    return !NIL_P(model_.Value()) && model_.Call(dictionary_->id_valid_p) == Qtrue;
}

void rubyOperation::StartOperation(const char* name) {
    FromGui([&] {
        names_.emplace_back(name ? name : "");
        if (names_.size() != 1 || !ModelIsValid()) return;
        try {
            StartInHost();
        } catch (...) {
            // The host opened nothing, so no commit may follow for this start.
            names_.pop_back();
            throw;
        }
    });
}

void rubyOperation::StartInHost() {
    // From host major version 7 on, start_operation also receives true as a second argument.
    if (dictionary_->majorVersion >= 7)
        model_.Call(dictionary_->id_start_operation, names_.front(), true);
    else
        model_.Call(dictionary_->id_start_operation, names_.front());
}

void rubyOperation::CommitOperation() {
    FromGui([&] {
        // A commit with nothing open is ignored.
        if (names_.empty()) return;
        names_.pop_back();
        if (names_.empty() && ModelIsValid()) model_.Call(dictionary_->id_commit_operation);
    });
}

// The host operation is committed but names_ is kept, so ResumeInHost reopens it under the
// outermost name.
bool rubyOperation::PauseInHost() {
    return FromGui(false, [&] {
        if (names_.empty() || !ModelIsValid()) return false;
        model_.Call(dictionary_->id_commit_operation);
        return true;
    });
}

void rubyOperation::ResumeInHost() {
    FromGui([&] {
        if (!names_.empty() && ModelIsValid()) StartInHost();
    });
}

rubyOperation::HostPause::HostPause(rubyOperation& operation)
    : operation_(operation), paused_(operation.PauseInHost()) {}

rubyOperation::HostPause::~HostPause() {
    if (paused_) operation_.ResumeInHost();
}

} // namespace orvelle::ruby
