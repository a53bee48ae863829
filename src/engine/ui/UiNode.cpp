#include "engine/ui/UiNode.h"

#include <algorithm>

#include "engine/Log.h"

namespace Engine {

UiNode::UiNode(std::string name) : name(std::move(name)) {}

bool UiNode::ActiveInHierarchy() const {
    for (const UiNode* node = this; node != nullptr; node = node->parent) {
        if (!node->active) {
            return false;
        }
    }
    return true;
}

UiNode& UiNode::AddChild(std::string childName) {
    auto child = std::make_unique<UiNode>(std::move(childName));
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

UiNode* UiNode::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

bool UiNode::SetParent(UiNode& newParent) {
    if (parent == nullptr) {
        Log::Error("A UI node without a parent (a canvas root) cannot be moved: " + name);
        return false;
    }
    for (const UiNode* node = &newParent; node != nullptr; node = node->parent) {
        if (node == this) {
            Log::Error("A UI node cannot be moved under itself or its own children: " + name);
            return false;
        }
    }
    auto& siblings = parent->children;
    auto own = std::find_if(siblings.begin(), siblings.end(),
                            [this](const auto& sibling) { return sibling.get() == this; });
    std::unique_ptr<UiNode> self = std::move(*own);
    siblings.erase(own);
    parent = &newParent;
    newParent.children.push_back(std::move(self));
    return true;
}

size_t UiNode::SiblingIndex() const {
    if (parent == nullptr) {
        return 0;
    }
    const auto& siblings = parent->children;
    auto own = std::find_if(siblings.begin(), siblings.end(),
                            [this](const auto& sibling) { return sibling.get() == this; });
    return static_cast<size_t>(own - siblings.begin());
}

void UiNode::SetSiblingIndex(size_t index) {
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    const size_t from = SiblingIndex();
    const size_t to = std::min(index, siblings.size() - 1);
    if (from < to) {
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                    siblings.begin() + static_cast<std::ptrdiff_t>(to) + 1);
    } else if (to < from) {
        std::rotate(siblings.begin() + static_cast<std::ptrdiff_t>(to),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from),
                    siblings.begin() + static_cast<std::ptrdiff_t>(from) + 1);
    }
}

void UiNode::SetAsLastSibling() {
    if (parent != nullptr) {
        SetSiblingIndex(parent->children.size() - 1);
    }
}

void UiNode::LayOut(const PlacedRect& parentPlacement) {
    LayOutAsRoot(PlaceInParent(rect, parentPlacement));
}

void UiNode::LayOutAsRoot(const PlacedRect& placement) {
    placed = placement;
    for (const auto& child : children) {
        child->LayOut(placed);
    }
}

}  // namespace Engine
