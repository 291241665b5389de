/*
 * Builds and edits one scene object's node. Reshape fills a kind's default parameters and children
 * from the schema, and the constructor, "Reset" and "Set" all go through it. Every later edit is
 * checked against the kind before it takes effect. A slot is a fixed-kind wrapper whose single
 * child is swapped rather than reshaped. Clone builds a node of the same kind, then overwrites its
 * defaults with copies of the parameters and children.
 */
#include "Node.h"

#include <algorithm>
#include <utility>

namespace kt {
namespace {

constexpr std::size_t kMaxOpenParams = 256;

const KindSpec& SlotSpec() {
    static const KindSpec spec{"Slot", "Fixed", {}, {}, {}};
    return spec;
}

bool StartsWith(const std::string& text, const char* prefix, std::string& rest) {
    std::size_t n = std::char_traits<char>::length(prefix);
    if (text.compare(0, n, prefix) != 0) return false;
    rest = text.substr(n);
    return true;
}

} // namespace

Node::Node(std::string name, const KindSpec& kind) : name_(std::move(name)), kind_(&kind) {
    // kind_ already points at kind here, so Reshape keeps the given name and only fills in the
    // defaults.
    Reshape(kind);
}

std::unique_ptr<Node> Node::MakeSlot(std::string name, const KindSpec& content) {
    auto slot = std::make_unique<Node>(std::move(name), SlotSpec());
    slot->slot_ = true;
    slot->children_.push_back(std::make_unique<Node>(content.kind, content));
    return slot;
}

std::unique_ptr<Node> Node::MakeSlot(std::string name, std::unique_ptr<Node> content) {
    auto slot = std::make_unique<Node>(std::move(name), SlotSpec());
    slot->slot_ = true;
    slot->children_.push_back(std::move(content));
    return slot;
}

bool Node::LoadParam(const std::string& name, const Value& value) {
    if (SetParam(name, value)) return true;
    // A weight is added only as a new Real on a weighted kind; a name already present was refused
    // by SetParam because of its type.
    if (!kind_->weightedEntries || !name.starts_with("Weight #") || value.type != ValueType::Real || Param(name))
        return false;
    params_.emplace_back(name, value);
    return true;
}

std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(name_, *kind_);
    copy->slot_ = slot_;
    copy->params_ = params_;
    // The constructor filled in default children from the schema; these are cleared so the cloned
    // children replace them.
    copy->children_.clear();
    for (const auto& child : children_) copy->children_.push_back(child->Clone());
    return copy;
}

void Node::Reshape(const KindSpec& kind) {
    // Objects named after their kind ("Null Emittance") take the new kind's name.
    if (name_ == kind_->kind) name_ = kind.kind;
    kind_ = &kind;
    // Everything set before is dropped, and each parameter starts again from its ParamSpec's
    // initial text.
    params_.clear();
    children_.clear();
    for (const ParamSpec& p : kind.params) {
        Value v;
        FromText(p.type, p.initial, v);
        params_.emplace_back(p.name, v);
    }
    for (const ChildSpec& c : kind.children) {
        const KindSpec* childKind = Schema::Find(c.kind);
        // Child kinds the schema does not know are skipped, so a node can hold fewer children than
        // its kind lists.
        if (!childKind) continue;
        if (c.slot)
            children_.push_back(MakeSlot(c.name, *childKind));
        else
            children_.push_back(std::make_unique<Node>(c.name, *childKind));
    }
}

Node* Node::Child(const std::string& name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

Node* Node::AddChild(std::string name, const KindSpec& kind) {
    children_.push_back(std::make_unique<Node>(std::move(name), kind));
    return children_.back().get();
}

void Node::ReplaceChild(const std::string& name, std::unique_ptr<Node> node) {
    for (auto& child : children_)
        if (child->name_ == name) {
            child = std::move(node);
            return;
        }
    // When no child has that name, the node is appended at the end.
    children_.push_back(std::move(node));
}

const Value* Node::Param(const std::string& name) const {
    for (const auto& [key, value] : params_)
        if (key == name) return &value;
    return nullptr;
}

bool Node::SetParam(const std::string& name, const Value& value) {
    for (auto& [key, current] : params_)
        if (key == name) {
            // A known name keeps its type: a value of another type is refused and the old value
            // stays.
            if (current.type != value.type) return false;
            current = value;
            return true;
        }
    // New names are taken only on open kinds, only as Real or Integer, and only while the node has
    // fewer than 256 parameters in all, the kind's own included.
    if (!kind_->openParams || name.empty() || params_.size() >= kMaxOpenParams ||
        (value.type != ValueType::Real && value.type != ValueType::Integer))
        return false;
    params_.emplace_back(name, value);
    return true;
}

bool Node::Command(const std::string& command) {
    std::string kindName;
    if (command == "Reset") {
        // A slot keeps itself and resets only its content, to the null kind of the content's role.
        if (slot_) {
            const char* null = Schema::NullKindOf(children_[0]->Kind().role);
            children_[0] = std::make_unique<Node>(null, *Schema::Find(null));
            return true;
        }
        // Only what can be empty resets; scene objects and settings would lose everything set on them.
        const char* null = Schema::NullKindOf(kind_->role);
        // Roles with no null kind refuse a reset and keep their state.
        if (!null) return false;
        Reshape(*Schema::Find(null));
        return true;
    }
    if (StartsWith(command, "Set ", kindName)) {
        const KindSpec* kind = Schema::Find(kindName);
        if (!kind) return false;
        if (slot_) {
            // A slot only takes a kind of its content's role.
            if (std::string(kind->role) != children_[0]->Kind().role) return false;
            children_[0] = std::make_unique<Node>(kind->kind, *kind);
            return true;
        }
        // Nodes of the "Fixed" role never change kind; any other node changes only to a kind of
        // the same role.
        if (std::string(kind_->role) == "Fixed" || std::string(kind->role) != kind_->role) return false;
        Reshape(*kind);
        return true;
    }
    if (StartsWith(command, "Add ", kindName)) {
        const KindSpec* kind = Schema::Find(kindName);
        return kind && Add(*kind);
    }
    if (command == "Fill Weights" && Schema::HasCommand(*kind_, command)) {
        FillWeights();
        return true;
    }
    // Any other command is accepted when the kind lists it, with no change made here.
    return Schema::HasCommand(*kind_, command);
}

bool Node::Add(const KindSpec& kind) {
    if (!kind_->addRole || std::string(kind.role) != kind_->addRole) return false;
    if (kind_->addNaming == AddNaming::ByKind) {
        // With ByKind naming a child is named after its kind, so a second child of the same kind
        // is refused.
        if (Child(kind.kind)) return false;
        AddChild(kind.kind, kind);
    } else {
        // Appended, not prepended: "#" + std::to_string(n) inserts at the front of the
        // temporary, whose aliasing branch g++ 12 misreads as an overlapping copy
        // (-Wrestrict, GCC bug 105651).
        std::string name = "#";
        // The number is the child count before adding, so with two children the new child is "#2".
        name += std::to_string(children_.size());
        AddChild(std::move(name), kind);
    }
    if (kind_->weightedEntries)
        params_.emplace_back("Weight #" + std::to_string(children_.size() - 1), Value::Real(1.0));
    return true;
}

void Node::FillWeights() {
    std::size_t layers =
        std::count_if(children_.begin(), children_.end(), [](const auto& c) { return c->name_.starts_with('#'); });
    const KindSpec& nullTexture = *Schema::Find("Null Texture");
    for (std::size_t i = 0; i < layers; ++i) {
        std::string name = "Weight #" + std::to_string(i);
        // Weight children that exist are kept and missing ones are added as Null Texture, so
        // repeating the command adds nothing.
        if (!Child(name)) AddChild(name, nullTexture);
    }
}

Node* Node::Walk(const std::vector<std::string>& segments, std::size_t first, std::size_t end) {
    Node* node = this;
    // Returns null at the first segment with no child, and this node itself when first equals end.
    for (std::size_t i = first; i < end && node; ++i) node = node->Child(segments[i]);
    return node;
}

} // namespace kt
