/*
 * Keeps the tree of UI nodes and works out where each one lies. A parent owns its children, and
 * each child points back to it; adding, moving and destroying keep the two in step. The order of
 * the children is also their drawing order, later ones on top. Layout runs from the top down:
 * LayOut derives a node's placement from its parent's, then LayOutAsRoot stores it, lets the
 * layout group rewrite the children's rectangles and descends into them.
 */
#include "engine/ui/UiNode.h"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/Log.h"
#include "engine/ui/UiEventSystem.h"

namespace Engine {

UiNode::UiNode(std::string name) : name(std::move(name)) {}

UiNode::~UiNode() {
    // Children go first, so that nothing still points at them from a pointer
    // that outlives this node.
    children.clear();
    // Each descendant does the same in its own destructor, so the event system drops its pointers
    // into the whole subtree.
    UiEventSystem::ForgetNode(*this);
}

bool UiNode::ActiveInHierarchy() const {
    for (const UiNode* node = this; node != nullptr; node = node->parent) {
        if (!node->active) {
            return false;
        }
    }
    return true;
}

// The reference stays valid while more children are added, since each node has its own allocation
// and only the pointers in the list move.
UiNode& UiNode::AddChild(std::string childName) {
    auto child = std::make_unique<UiNode>(std::move(childName));
    child->parent = this;
    children.push_back(std::move(child));
    return *children.back();
}

// Looks at direct children only; among equal names the first sibling wins.
UiNode* UiNode::FindChild(std::string_view childName) const {
    for (const auto& child : children) {
        if (child->name == childName) {
            return child.get();
        }
    }
    return nullptr;
}

UiNode* UiNode::FindPath(std::string_view path) const {
    const UiNode* node = this;
    while (!path.empty() && node != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // Empty parts are skipped, so "/a//b/" finds the same node as "a/b", and an empty path
        // gives this node.
        node = part.empty() ? node : node->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<UiNode*>(node);
}

std::string UiNode::Path() const {
    std::string path = name;
    // Leaves out the root's name: a button in a panel below the root gives "panel/button", the
    // form FindPath takes when called on the root. The root's own path is just its name.
    for (const UiNode* node = parent; node != nullptr && node->parent != nullptr;
         node = node->parent) {
        path = node->name + "/" + path;
    }
    return path;
}

bool UiNode::DestroyChild(UiNode& child) {
    auto own = std::find_if(children.begin(), children.end(),
                            [&child](const auto& entry) { return entry.get() == &child; });
    if (own == children.end()) {
        return false;
    }
    // Out of the list first: the child's destruction may look at its siblings.
    std::unique_ptr<UiNode> doomed = std::move(*own);
    children.erase(own);
    doomed.reset();
    return true;
}

void UiNode::DestroyChildren() {
    // As in DestroyChild, the list is emptied first, so destructors that look at this node find no
    // half-destroyed children.
    std::vector<std::unique_ptr<UiNode>> doomed = std::move(children);
    children.clear();
    doomed.clear();
}

bool UiNode::SetParent(UiNode& newParent) {
    if (parent == nullptr) {
        Log::Error("A UI node without a parent (a canvas root) cannot be moved: " + name);
        return false;
    }
    // Climbs from the new parent to its root. Meeting this node on the way would mean a loop of
    // nodes owning each other, cut off from the tree.
    for (const UiNode* node = &newParent; node != nullptr; node = node->parent) {
        if (node == this) {
            Log::Error("A UI node cannot be moved under itself or its own children: " + name);
            return false;
        }
    }
    auto& siblings = parent->children;
    auto own = std::find_if(siblings.begin(), siblings.end(),
                            [this](const auto& sibling) { return sibling.get() == this; });
    // Holds the ownership between the two lists; erasing the entry while it still owned the node
    // would destroy it. The node becomes the last child, even when the parent stays the same.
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
    // An index past the end means the last place. The list holds at least this node, so the
    // subtraction cannot wrap.
    const size_t to = std::min(index, siblings.size() - 1);
    if (from < to) {
        // Rotates just the stretch between the two places, so the other siblings keep their order:
        // moving A to 2 in A B C D gives B C A D, and moving D to 1 gives A D B C.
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
    PlacedRect placement = PlaceInParent(rect, parentPlacement);
    if (layout && layout->fitContent) {
        // Grows (or shrinks) along the list to what the children need, the
        // top edge staying where the pivot and anchors put it.
        const glm::vec2 scale = glm::max(placement.scale, glm::vec2(1e-6f));
        const glm::vec2 parentScale = glm::max(parentPlacement.scale, glm::vec2(1e-6f));
        // Needs the first placement, because the number of columns in a grid, and so its height,
        // depends on the node's width.
        const glm::vec2 content = LayoutContentSize(*this, placement.rect.Width() / scale.x);
        // The part of the size that comes from anchors spread across the parent, in the parent's
        // canvas units. The size delta only adds to it: with anchors from 0 to 1 in a parent 400
        // high, content of 900 needs a delta of 500.
        const glm::vec2 anchorSpan =
            (rect.anchorMax - rect.anchorMin) * parentPlacement.rect.Size() / parentScale;
        if (layout->kind == UiLayoutKind::Horizontal) {
            rect.sizeDelta.x = content.x - anchorSpan.x;
        } else {
            rect.sizeDelta.y = content.y - anchorSpan.y;
        }
        // Placed anew, since the first placement was made with the old size delta.
        placement = PlaceInParent(rect, parentPlacement);
    }
    LayOutAsRoot(placement);
}

void UiNode::LayOutAsRoot(const PlacedRect& placement) {
    placed = placement;
    if (layout) {
        const glm::vec2 scale = glm::max(placed.scale, glm::vec2(1e-6f));
        // Has to come before the loop, as each child's LayOut reads the rectangle written here.
        // Dividing by the scale turns the world size into the node's own canvas units.
        ArrangeChildren(*this, placed.rect.Size() / scale);
    }
    for (const auto& child : children) {
        child->LayOut(placed);
    }
}

}  // namespace Engine
