#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiGraphics.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiRect.h"

namespace Engine {

// One element of a retained UI tree: a rectangle placed in its parent's,
// optionally showing an image and a text, and owning its children. Children
// draw after (over) their parent, in sibling order; an inactive node hides
// itself and its subtree from drawing and hit tests. A node that clips its
// children (a rectangular mask) shows of them only what lies inside its own
// rectangle.
//
// Main thread only. Nodes stay where they are in memory while they live, so
// references to them stay valid when siblings are added or reordered.
class UiNode {
public:
    explicit UiNode(std::string name = "Node");
    ~UiNode();
    UiNode(const UiNode&) = delete;
    UiNode& operator=(const UiNode&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string newName) { name = std::move(newName); }

    RectTransform rect;
    std::optional<UiImage> image;
    std::optional<UiText> text;
    bool clipsChildren = false;
    // Hit tests can find this node (when it is active and under the point).
    bool raycastTarget = true;
    // Multiplies the opacity of the node and its subtree (fades).
    float alpha = 1.0f;
    // Off: hit tests pass through the node and its subtree (a screen fading
    // out no longer catches the pointer).
    bool blocksRaycasts = true;
    // Set: the node places its children as a list or a grid.
    std::optional<UiLayoutGroup> layout;
    UiLayoutElement layoutElement;
    UiEvents events;

    bool ActiveSelf() const { return active; }
    void SetActive(bool value) { active = value; }
    // Active itself and every ancestor active.
    bool ActiveInHierarchy() const;

    UiNode* Parent() const { return parent; }
    // A new last child (drawn over the others).
    UiNode& AddChild(std::string childName);
    size_t ChildCount() const { return children.size(); }
    UiNode& Child(size_t index) const { return *children.at(index); }
    // The first direct child of that name.
    UiNode* FindChild(std::string_view childName) const;
    // A descendant by the names on the way down, separated by "/".
    UiNode* FindPath(std::string_view path) const;
    // This node's names from the root's child down, separated by "/".
    std::string Path() const;
    // Destroys a child with its subtree at once; false when it is not a child.
    bool DestroyChild(UiNode& child);
    void DestroyChildren();
    // Moves this node (with its subtree) to the end of another node's
    // children. Moving a node under itself, under its own subtree, or moving
    // a node without a parent is refused with an error line.
    bool SetParent(UiNode& newParent);

    size_t SiblingIndex() const;
    // Clamped to the sibling count; the other siblings keep their order.
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // The rectangle on the screen and the scale found by the last layout of
    // the canvas this node belongs to.
    const UiRect& WorldRect() const { return placed.rect; }
    glm::vec2 WorldScale() const { return placed.scale; }
    // Places this node and its subtree (inactive ones too) inside `parent`.
    void LayOut(const PlacedRect& parentPlacement);
    // Places this node as the root of a canvas: exactly `placement`.
    void LayOutAsRoot(const PlacedRect& placement);

private:
    std::string name;
    bool active = true;
    UiNode* parent = nullptr;
    std::vector<std::unique_ptr<UiNode>> children;
    PlacedRect placed;
};

}  // namespace Engine
