#pragma once
// The host's undo operations with nesting: only the outermost start and the matching
// last commit reach the host, so nested edits make one undo step named after the
// outermost operation. Both operations run under FromGui: the GUI wraps its edits in
// them, and a start the host refused leaves nothing for the commit to close.
// Nothing else of the add-on opens, commits or aborts an operation at the host: the host
// has one open at a time and a start commits the open one, so an operation opened
// beside this object would cut the step it holds open in two.

#include "IOperation.h"
#include "Markable.h"
#include "SmartRubyPointer.h"

#include <string>
#include <vector>

namespace orvelle::ruby {

class rubyOperation : public Markable, public orvelle::iface::IOperation {
public:
    // Becomes the model's operations (OfModel) for its life.
    rubyOperation(VALUE model, orvelle::iface::IMarkList* owner);
    ~rubyOperation() override;

    void StartOperation(const char* name) override;
    void CommitOperation() override;

    std::size_t OpenCount() const { return names_.size(); }

    // The model was closed: the operations hold it no more and take no host operation.
    void LetGoOfModel();

    // The operations of the model that were made last and live still; null when the model
    // has none (no context holds it).
    static rubyOperation* OfModel(VALUE model);

    // Edits of a moment the model must not keep (the group the texture writer needs to
    // wear a material), undone by whoever makes them before the scope ends. Outermost,
    // they are the host's operation, taken back whole when the scope ends, so they leave
    // no step; inside an open operation they open nothing and join it, and that step
    // stays the one the user made. A host error comes back as RubyError.
    class TakenBack {
    public:
        TakenBack(rubyOperation& operation, const char* name);
        TakenBack(const TakenBack&) = delete;
        TakenBack& operator=(const TakenBack&) = delete;
        ~TakenBack();

    private:
        rubyOperation& operation_;
        // Opened at the host beside a step set aside, and taken back there.
        bool ownHostStep_ = false;
    };

    // The step open at the host set aside for edits of a moment it must not hold, while it holds no edit yet (a
    // render's, before anything of the render moved in the model): the host closes it, holding nothing, so it keeps
    // no step of it, and it opens again under its name when the scope ends. Meanwhile each TakenBack is the host's
    // operation of its own, taken back whole, so what the scope edits for a moment leaves no step. Nothing when no
    // step is open.
    class StepSetAside {
    public:
        explicit StepSetAside(rubyOperation& operation);
        StepSetAside(const StepSetAside&) = delete;
        StepSetAside& operator=(const StepSetAside&) = delete;
        ~StepSetAside();

    private:
        rubyOperation& operation_;
        bool setAside_ = false;
    };

private:
    // A closed model takes no host operation; the nesting is still tracked so that
    // starts and commits stay balanced.
    bool ModelIsValid() const;
    void Push(const char* name);
    void StartInHost(const std::string& name);
    // Pops one name; the last one closes the host's operation: committed, or taken
    // back when a TakenBack opened it.
    void Pop();

    std::vector<std::string> names_;
    bool takeBack_ = false;
    // The open step is closed at the host for a while (StepSetAside).
    bool setAside_ = false;
    SmartRubyPointer model_;
};

} // namespace orvelle::ruby
