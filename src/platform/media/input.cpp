#include "platform/media/input.h"

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/graphic.h"
#include "platform/media/input_field.h"
#include "platform/media/key_focus.h"
#include "platform/media/layout_rect.h"

namespace platform {
namespace {
Input* gCurrent = nullptr;

template <class Hook>
void callHooks(SceneObject* o, Hook hook) {
    if (!o) return;
    ObjectRef ref(o);
    for (size_t i = 0; i < o->components().size(); ++i) {
        if (!ref) return;  // destroyed by a hook
        Component* c = o->components()[i].get();
        if (c->isEnabled()) hook(*c);
    }
}
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
    gCurrent = this;
    keyFocus_ = std::make_unique<KeyFocus>(engine, *this);
}

Input::~Input() {
    if (gCurrent == this) gCurrent = nullptr;
}

Input* Input::current() {
    return gCurrent;
}

void Input::injectPointerDown(Vec2 px) {
    if (gCurrent) gCurrent->enqueue({Kind::Down, px, {}, Key::Other});
}
void Input::injectPointerMove(Vec2 px) {
    if (gCurrent) gCurrent->enqueue({Kind::Move, px, {}, Key::Other});
}
void Input::injectPointerUp(Vec2 px) {
    if (gCurrent) gCurrent->enqueue({Kind::Up, px, {}, Key::Other});
}
void Input::injectClick(Vec2 px) {
    injectPointerDown(px);
    injectPointerUp(px);
}
void Input::injectText(std::string_view utf8) {
    if (gCurrent) gCurrent->enqueue({Kind::Text, {}, std::string(utf8), Key::Other});
}
void Input::injectKey(Key key, int digit) {
    if (gCurrent) gCurrent->enqueueKey(key, digit);
}

SceneObject* Input::hitTest(Vec2 px) {
    return gCurrent ? gCurrent->hit(px) : nullptr;
}
bool Input::pointerHeld() {
    return gCurrent && gCurrent->held_;
}
std::uint64_t Input::pressCount() {
    return gCurrent ? gCurrent->presses_ : 0;
}
Vec2 Input::pointerPosition() {
    return gCurrent ? gCurrent->position_ : Vec2{};
}
InputField* Input::focusedField() {
    return gCurrent ? gCurrent->focused_.get() : nullptr;
}
void Input::setFocusedField(InputField* field) {
    if (gCurrent) gCurrent->focused_ = Ref<InputField>(field);
}

PointerEvent Input::makeEvent(Vec2 px) const {
    PointerEvent e;
    e.screen = px;
    e.world = Camera::main().screenToWorld(px);
    return e;
}

void Input::listHittables() const {
    hittables_.clear();
    hittablesVersion_ = engine_.treeVersion();
    auto objects = engine_.objects();
    // Creation order by address, for the parents' places.
    std::vector<std::pair<const SceneObject*, std::size_t>> index(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i) index[i] = {objects[i], i};
    std::sort(index.begin(), index.end());
    for (std::size_t i = 0; i < objects.size(); ++i) {
        SceneObject* o = objects[i];
        Hittable h{o, i, i, 0, {}, {}, {}, o->get<LayoutRect>(), {}};
        for (auto& c : o->components()) {
            if (auto* col = dynamic_cast<BoxCollider2D*>(c.get())) h.colliders.push_back(col);
            if (auto* b = dynamic_cast<Button*>(c.get())) h.buttons.push_back(b);
            if (auto* f = dynamic_cast<InputField*>(c.get())) h.fields.push_back(f);
            if (auto* g = dynamic_cast<Graphic*>(c.get())) h.graphics.push_back({c.get(), g});
        }
        if (h.colliders.empty() && h.buttons.empty() && h.fields.empty()) continue;
        for (SceneObject* p = o->parent(); p; p = p->parent(), ++h.depth)
            if (auto it = std::lower_bound(index.begin(), index.end(),
                                           std::pair<const SceneObject*, std::size_t>(p, 0));
                it != index.end() && it->first == p)
                h.effective = std::max(h.effective, it->second);
        hittables_.push_back(std::move(h));
    }
}

// Whether a point hits an object: through an enabled collider, or through a button-like
// component (no collider needed) where the object is laid out or drawn.
bool Input::Hittable::hits(Vec3 world) const {
    for (auto* col : colliders)
        if (col->isHittable() && col->containsWorld(world)) return true;
    bool interactive = false;
    for (auto* b : buttons)
        if (b->isEnabled() && b->interactable) interactive = true;
    for (auto* f : fields)
        if (f->isEnabled() && f->interactable) interactive = true;
    if (!interactive) return false;
    if (layout) return layout->containsWorld(world);
    for (auto [c, g] : graphics) {
        Vec2 center, size;
        if (!c->isEnabled() || !g->localBounds(center, size)) continue;
        Vec3 local = object->worldToLocal(world);
        return std::abs(local.x - center.x) <= std::abs(size.x) * 0.5f &&
               std::abs(local.y - center.y) <= std::abs(size.y) * 0.5f;
    }
    return false;
}

SceneObject* Input::hit(Vec2 px) const {
    Vec3 world = Camera::main().screenToWorld(px);
    if (hittablesVersion_ != engine_.treeVersion()) listHittables();
    // The same order as drawing: sortingOrder, then creation order with children after their
    // parents. The last hit in that order is on top.
    using Key = std::tuple<int, std::size_t, std::size_t, std::size_t>;
    SceneObject* best = nullptr;
    Key bestKey{};
    for (const Hittable& h : hittables_) {
        if (!h.object->activeInHierarchy() || !h.hits(world)) continue;
        int sorting = 0;
        bool first = true;
        for (auto [c, g] : h.graphics)
            if (c->isEnabled()) {
                sorting = first ? g->sortingOrder : std::max(sorting, g->sortingOrder);
                first = false;
            }
        Key key{sorting, h.effective, h.depth, h.index};
        if (!best || key > bestKey) {
            best = h.object;
            bestKey = key;
        }
    }
    return best;
}

void Input::beginFrame() {
    // Events queued while dispatching (a hook injecting more) wait for the next frame.
    std::deque<Queued> batch;
    batch.swap(queue_);
    for (auto& e : batch) dispatch(e);
    keyFocus_->beginFrame();
}

void Input::endFrame() {
    keyFocus_->endFrame();
}

void Input::objectDeactivated(SceneObject& object) {
    for (SceneObject* o = captured_.get(); o; o = o->parent())
        if (o == &object) {
            captured_ = {};
            return;
        }
}

void Input::sceneLoaded(std::string_view name) {
    captured_ = {};
    held_ = false;
    focused_ = {};
    keyFocus_->sceneLoaded(name);
}

void Input::dispatch(const Queued& e) {
    switch (e.kind) {
        case Kind::Down: {
            // A finger while keys carry a piece: the piece goes back first, the finger wins.
            if (!e.fromKeys) keyFocus_->pointerUsed();
            if (held_) break;  // one pointer: a second finger is ignored
            ++presses_;
            position_ = e.px;
            SceneObject* target = hit(e.px);
            held_ = true;
            captured_ = ObjectRef(target);
            // A tap anywhere but the focused field (or its keypad) ends editing.
            if (InputField* f = focused_.get()) {
                bool inside = false;
                for (SceneObject* o = target; o; o = o->parent())
                    if (o == &f->object() || o == f->keypad()) inside = true;
                if (!inside) f->endEdit();
            }
            // Scripts and tests read which control a finger pressed.
            if (target)
                if (auto* b = target->get<Button>(); b && b->isEnabled() && b->interactable)
                    Log::trace("press " + target->name());
            PointerEvent pe = makeEvent(e.px);
            callHooks(captured_.get(), [&](Component& c) { c.onPointerDown(pe); });
            break;
        }
        case Kind::Move: {
            // The mouse resting on the table does not pull a piece that keys carry.
            if (!e.fromKeys && keyFocus_->carrying()) break;
            position_ = e.px;
            if (!held_) break;
            PointerEvent pe = makeEvent(e.px);
            callHooks(captured_.get(), [&](Component& c) { c.onDrag(pe); });
            break;
        }
        case Kind::Up: {
            if (!e.fromKeys && keyFocus_->carrying()) break;
            position_ = e.px;
            if (!held_) break;
            held_ = false;
            SceneObject* target = captured_.get();
            captured_ = {};
            if (!target) break;
            PointerEvent pe = makeEvent(e.px);
            ObjectRef ref(target);
            callHooks(target, [&](Component& c) { c.onPointerUp(pe); });
            if (ref && hit(e.px) == target)
                callHooks(target, [&](Component& c) { c.onPointerClick(pe); });
            break;
        }
        case Kind::Cancel: {
            if (!held_) break;
            held_ = false;
            SceneObject* target = captured_.get();
            captured_ = {};
            PointerEvent pe = makeEvent(e.px);
            callHooks(target, [&](Component& c) { c.onPointerCancel(pe); });
            break;
        }
        case Kind::Text:
            if (InputField* f = focused_.get()) f->insertText(e.text);
            break;
        case Kind::KeyPress: {
            // The field being typed into takes its keys unless the ring stands on another
            // control (a key of the number pad, its close button).
            InputField* f = focused_.get();
            const bool fieldKeys = f && keyFocus_->leavesKeysToField(f->object());
            if (f && e.key == Key::Backspace) {
                f->backspace();
                break;
            }
            if (fieldKeys && e.key == Key::Enter) {
                f->submit();
                break;
            }
            // Typed digits are the field's text (they came as text too), and so is a space
            // unless the ring stands on a key of its own.
            if (f && (e.key == Key::Digit || (e.key == Key::Space && fieldKeys))) break;
            keyFocus_->key(e.key, e.digit);
            break;
        }
    }
}

}  // namespace platform
