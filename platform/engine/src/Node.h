// One object of the engine scene: a kind from the schema, typed parameters and
// named children, addressed by path. Every change goes through the schema so
// the tree only ever holds kinds, parameters and children the engine knows.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Schema.h"
#include "Value.h"

namespace kt {

class Node {
public:
    Node(std::string name, const KindSpec& kind);
    // A slot: keeps its name, holds one object of the given role.
    static std::unique_ptr<Node> MakeSlot(std::string name, const KindSpec& content);

    static std::unique_ptr<Node> MakeSlot(std::string name, std::unique_ptr<Node> content);
    std::unique_ptr<Node> Clone() const;
    // As SetParam, and also takes the weights that entries of a weighted texture add.
    bool LoadParam(const std::string& name, const Value& value);

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const KindSpec& Kind() const { return *kind_; }
    bool IsSlot() const { return slot_; }

    Node* Child(const std::string& name) const;
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node* AddChild(std::string name, const KindSpec& kind);
    // Replaces the child of that name (or appends it) with a copy of another node.
    void ReplaceChild(const std::string& name, std::unique_ptr<Node> node);

    const Value* Param(const std::string& name) const;
    const std::vector<std::pair<std::string, Value>>& Params() const { return params_; }
    // Refuses unknown names and values of another type.
    bool SetParam(const std::string& name, const Value& value);

    // "Reset", "Set <kind>", "Add <kind>", "Fill Weights" and the kind's own commands.
    bool Command(const std::string& command);

    // Follows segments [first, end) below this node to a node.
    Node* Walk(const std::vector<std::string>& segments, std::size_t first, std::size_t end);

private:
    void Reshape(const KindSpec& kind);
    bool Add(const KindSpec& kind);
    void FillWeights();

    std::string name_;
    const KindSpec* kind_;
    bool slot_ = false;
    std::vector<std::pair<std::string, Value>> params_;
    std::vector<std::unique_ptr<Node>> children_;
};

} // namespace kt
