/*
 * Keeps the enabled canvases with a cached node list for each, and joins those lists into one
 * layout on request. Add and Remove only edit the list and raise listChanged_, leaving the work to
 * the next Layout call. Layout first runs Refresh, which restores scene order and lays out the
 * stale canvases, and rebuilds the joined list only when Refresh reports a change. Nested canvases
 * stay listed but add no nodes of their own.
 */
#include "engine/gui/GuiCanvases.h"

#include <algorithm>
#include <memory>

#include "engine/Engine.h"
#include "engine/gui/Canvas.h"
#include "engine/scene/GameObject.h"

namespace engine::gui {

namespace {

int Depth(const GameObject& object) {
    int depth = 0;
    for (const Transform* at = object.transform().Parent(); at != nullptr; at = at->Parent())
        ++depth;
    return depth;
}

const GameObject* ParentOf(const GameObject& object) {
    const Transform* parent = object.transform().Parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// Whether `a` comes before `b` in scene order: depth first, a parent before its children,
// siblings in order.
bool Before(const GameObject& a, const GameObject& b) {
    // std::sort requires that an element never comes before itself.
    if (&a == &b)
        return false;
    const GameObject* x = &a;
    const GameObject* y = &b;
    int depthX = Depth(a);
    int depthY = Depth(b);
    // The deeper object climbs to the other's depth first: with `a` at depth 3 and `b` at depth 1,
    // x rises two steps. Meeting the other object there means it is an ancestor.
    for (; depthX > depthY; --depthX)
        x = ParentOf(*x);
    if (x == &b)
        return false;  // b holds a
    for (; depthY > depthX; --depthY)
        y = ParentOf(*y);
    if (y == &a)
        return true;  // a holds b
    // At equal depth both climb in step until they are siblings. Root objects share the parent
    // nullptr, so the loop ends there at the latest.
    while (ParentOf(*x) != ParentOf(*y)) {
        x = ParentOf(*x);
        y = ParentOf(*y);
    }
    return x->transform().SiblingIndex() < y->transform().SiblingIndex();
}

bool InsideAnotherCanvas(const GameObject& object) {
    for (const GameObject* at = ParentOf(object); at != nullptr; at = ParentOf(*at)) {
        const auto* canvas = at->GetComponent<Canvas>();
        // A disabled canvas further up does not count, so a canvas inside it is laid out by
        // itself.
        if (canvas != nullptr && canvas->IsActiveAndEnabled())
            return true;
    }
    return false;
}

}  // namespace

GuiCanvases& GuiCanvases::Of(Engine& engine) {
    if (GuiCanvases* kept = engine.services().Get<GuiCanvases>())
        return *kept;
    return *engine.services().Set(std::make_unique<GuiCanvases>());
}

void GuiCanvases::Add(Canvas& canvas) {
    for (const Entry& entry : entries_) {
        if (entry.canvas.Get() == &canvas)
            return;
    }
    Entry entry;
    entry.canvas = &canvas;
    entries_.push_back(std::move(entry));
    listChanged_ = true;
}

void GuiCanvases::Remove(Canvas& canvas) {
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&canvas](const Entry& e) {
        return e.canvas.Get() == &canvas;
    });
    if (found == entries_.end())
        return;
    entries_.erase(found);
    listChanged_ = true;
}

bool GuiCanvases::Refresh(glm::vec2 screenSize) {
    bool changed = listChanged_;
    // The flag is used up here, so the caller must rebuild when this call returns true; the next
    // call would not report the same change again.
    listChanged_ = false;
    // screenSize_ starts at -1, so the first call with a real size sets the scaling.
    if (screenSize != screenSize_) {
        screenSize_ = screenSize;
        combined_.scaling = ScaleForScreen(screenSize);
        for (Entry& entry : entries_)
            entry.laidOut = false;
        changed = true;
    }
    // Handles of canvases gone without leaving (none should be) drop out.
    const auto gone = std::remove_if(entries_.begin(), entries_.end(),
                                     [](const Entry& entry) { return !entry.canvas; });
    if (gone != entries_.end()) {
        entries_.erase(gone, entries_.end());
        changed = true;
    }
    // Dereferences both handles, so it may run only after the empty ones have been dropped above.
    const auto inSceneOrder = [](const Entry& a, const Entry& b) {
        return Before(a.canvas->gameObject(), b.canvas->gameObject());
    };
    // Checked on every call because listChanged_ covers only Add and Remove, not objects moved
    // within the scene.
    if (!std::is_sorted(entries_.begin(), entries_.end(), inSceneOrder)) {
        std::sort(entries_.begin(), entries_.end(), inSceneOrder);
        changed = true;
    }
    for (Entry& entry : entries_) {
        GameObject& object = entry.canvas->gameObject();
        const bool nested = InsideAnotherCanvas(object);
        if (nested != entry.nested) {
            entry.nested = nested;
            changed = true;
        }
        // A nested entry keeps its old nodes and version. Once it stands alone again, it is laid
        // out only if the version or the screen size changed in the meantime.
        if (nested || (entry.laidOut && entry.version == object.LayoutVersion()))
            continue;
        LayoutCanvas(object, combined_.scaling.canvasSize, entry.nodes);
        entry.version = object.LayoutVersion();
        entry.laidOut = true;
        ++layoutPasses_;
        changed = true;
    }
    return changed;
}

const GuiLayout& GuiCanvases::Layout(glm::vec2 screenSize) {
    if (!Refresh(screenSize))
        return combined_;
    combined_.nodes.clear();
    combined_.canvases.clear();
    for (const Entry& entry : entries_) {
        if (entry.nested)
            continue;
        combined_.canvases.push_back(&entry.canvas->gameObject());
        combined_.nodes.insert(combined_.nodes.end(), entry.nodes.begin(), entry.nodes.end());
    }
    return combined_;
}

}  // namespace engine::gui
