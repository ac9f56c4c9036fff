#include "platform/media/key_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/drag_source.h"
#include "platform/media/focus_order.h"
#include "platform/media/focus_ring.h"
#include "platform/media/graphic.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/input_field.h"
#include "platform/media/key_role.h"
#include "platform/media/layout_rect.h"
#include "platform/media/screen.h"
#include "platform/media/text.h"

namespace platform {
namespace {
KeyFocus* gCurrent = nullptr;

enum PointerKind { kDown, kMove, kUp, kCancel };

DragSource* dragSourceOf(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* d = dynamic_cast<DragSource*>(c.get()); d && c->isEnabled()) return d;
    return nullptr;
}

bool pressable(const SceneObject& o) {
    for (auto& c : o.components()) {
        if (!c->isEnabled()) continue;
        if (auto* b = dynamic_cast<Button*>(c.get()); b && b->interactable) return true;
        if (auto* f = dynamic_cast<InputField*>(c.get()); f && f->interactable) return true;
    }
    if (dragSourceOf(o))
        for (auto* col : o.getAll<BoxCollider2D>())
            if (col->isHittable()) return true;
    return false;
}

// The number a numeral picture on the object (or a child of it) shows, or -1.
int numeralShown(const SceneObject& o) {
    auto read = [](const SceneObject& s) {
        auto* image = s.get<Image>();
        if (!image || !image->isEnabled() || !image->sprite) return -1;
        const std::string& name = image->sprite->name();
        constexpr std::string_view kPrefix = "images/numbers/";
        if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0)
            return -1;
        int n = 0;
        for (std::size_t i = kPrefix.size(); i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9' || n > 1000) return -1;
            n = n * 10 + (name[i] - '0');
        }
        return n;
    };
    if (int n = read(o); n >= 0) return n;
    for (auto* child : o.children())
        if (child->activeSelf())
            if (int n = read(*child); n >= 0) return n;
    return -1;
}

// The touch area with the control's own words beside it (an activity's name under its
// picture): the ring goes round both, so it never hides the name of what it stands on.
bool ringBox(const SceneObject& o, Vec3& centre, Vec2& size) {
    if (!KeyFocus::touchBox(o, centre, size)) return false;
    float x0 = centre.x - size.x / 2, x1 = centre.x + size.x / 2;
    float y0 = centre.y - size.y / 2, y1 = centre.y + size.y / 2;
    for (const SceneObject* child : o.children()) {
        if (!child->activeSelf()) continue;
        auto* text = child->get<Text>();
        Vec2 lc, ls;
        if (!text || !text->isEnabled() || !text->localBounds(lc, ls)) continue;
        const Vec3 c = child->localToWorld({lc.x, lc.y, 0});
        const Vec3 scale = child->lossyScale();
        const float hw = std::abs(ls.x * scale.x) / 2, hh = std::abs(ls.y * scale.y) / 2;
        x0 = std::min(x0, c.x - hw), x1 = std::max(x1, c.x + hw);
        y0 = std::min(y0, c.y - hh), y1 = std::max(y1, c.y + hh);
    }
    centre = {(x0 + x1) / 2, (y0 + y1) / 2, centre.z};
    size = {x1 - x0, y1 - y0};
    return true;
}

bool hasRole(const SceneObject& o, KeyRole::Role role) {
    for (auto* r : o.getAll<KeyRole>())
        if (r->isEnabled() && r->role == role) return true;
    return false;
}
}  // namespace

KeyFocus::KeyFocus(Engine& engine, Input& input) : engine_(engine), input_(input) {
    gCurrent = this;
}

KeyFocus::~KeyFocus() {
    if (gCurrent == this) gCurrent = nullptr;
}

KeyFocus* KeyFocus::current() {
    return gCurrent;
}

bool KeyFocus::touchBox(const SceneObject& o, Vec3& centre, Vec2& size) {
    const Vec3 scale = o.lossyScale();
    auto world = [&](Vec2 c, Vec2 s) {
        centre = o.localToWorld({c.x, c.y, 0});
        size = {std::abs(s.x * scale.x), std::abs(s.y * scale.y)};
        return true;
    };
    for (auto* col : o.getAll<BoxCollider2D>())
        if (col->isHittable()) return world(col->offset, col->size);
    if (auto* rect = o.get<LayoutRect>()) return world(rect->localCenter(), rect->size);
    for (auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        Vec2 lc, ls;
        if (g && c->isEnabled() && g->localBounds(lc, ls)) return world(lc, ls);
    }
    return false;
}

bool KeyFocus::pressPoint(const SceneObject& o, Vec3& at) const {
    if (!o.activeInHierarchy() || o.destroyed() || !pressable(o)) return false;
    Vec3 c;
    Vec2 s;
    if (!touchBox(o, c, s)) return false;
    const Camera& cam = Camera::main();
    const Vec2 lo = cam.viewMin(), hi = cam.viewMax();
    // The centre, else a point nearer an edge where the control shows from under what covers
    // its middle (a panel sliding over part of it): wherever a finger would still press it.
    static constexpr float kSpots[][2] = {
        {0, 0},        {-0.3f, 0},   {0.3f, 0},      {0, 0.3f},     {0, -0.3f},
        {-0.3f, 0.3f}, {0.3f, 0.3f}, {-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.45f, 0},
        {0.45f, 0},    {0, 0.45f},   {0, -0.45f}};
    for (const auto& spot : kSpots) {
        const Vec3 p{c.x + spot[0] * s.x, c.y + spot[1] * s.y, 0};
        if (p.x < lo.x || p.x > hi.x || p.y < lo.y || p.y > hi.y) continue;
        if (Input::hitTest(cam.worldToScreen(p)) == &o) {
            at = p;
            return true;
        }
    }
    return false;
}

bool KeyFocus::reachable(const SceneObject& o) const {
    Vec3 at;
    return pressPoint(o, at);
}

std::vector<SceneObject*> KeyFocus::controls() const {
    struct Entry {
        SceneObject* o;
        Vec3 c;
        Vec2 s;
    };
    std::vector<Entry> found;
    for (SceneObject* o : engine_.objects()) {
        if (!reachable(*o)) continue;
        Entry e{o, {}, {}};
        touchBox(*o, e.c, e.s);
        found.push_back(e);
    }
    // Rows: a control whose centre lies within half a control's height of the row's first
    // joins that row; rows from the top, controls in a row from the left.
    std::stable_sort(found.begin(), found.end(),
                     [](const Entry& a, const Entry& b) { return a.c.y > b.c.y; });
    std::vector<std::vector<Entry>> rows;
    for (const Entry& e : found) {
        if (!rows.empty()) {
            const Entry& head = rows.back().front();
            const float reach = 0.5f * std::min(head.s.y, e.s.y);
            if (head.c.y - e.c.y <= std::max(reach, 0.05f)) {
                rows.back().push_back(e);
                continue;
            }
        }
        rows.push_back({e});
    }
    std::vector<SceneObject*> out;
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(),
                         [](const Entry& a, const Entry& b) { return a.c.x < b.c.x; });
        for (const Entry& e : row) out.push_back(e.o);
    }
    // Named leaders first, in their order.
    std::vector<SceneObject*> lead;
    for (const std::string& name : leading())
        for (SceneObject* o : out)
            if (o->name() == name && std::find(lead.begin(), lead.end(), o) == lead.end())
                lead.push_back(o);
    if (!lead.empty()) {
        std::vector<SceneObject*> rest;
        for (SceneObject* o : out)
            if (std::find(lead.begin(), lead.end(), o) == lead.end()) rest.push_back(o);
        lead.insert(lead.end(), rest.begin(), rest.end());
        return lead;
    }
    return out;
}

const std::vector<std::string>& KeyFocus::leading() const {
    static const std::vector<std::string> kNone;
    auto* order = engine_.findComponent<FocusOrder>();
    return order ? order->leading : kNone;
}

SceneObject* KeyFocus::nearestTo(Vec3 world) const {
    SceneObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (SceneObject* o : controls()) {
        Vec3 c;
        Vec2 s;
        touchBox(*o, c, s);
        const float d = Vec3::distanceXY(c, world);
        if (d < bestD) {
            bestD = d;
            best = o;
        }
    }
    return best;
}

void KeyFocus::trace(const std::string& what) const {
    Log::trace("focus " + what);
}

void KeyFocus::moveTo(SceneObject* o) {
    if (!o || o == focused_.get()) return;
    focused_ = ObjectRef(o);
    focusedRank_ = rank(*o);
    hadFocus_ = true;
    Vec2 s;
    touchBox(*o, lastPlace_, s);
    trace(o->name());
    engine_.touch();
}

void KeyFocus::show() {
    shown_ = true;
    refind();
}

std::size_t KeyFocus::rank(const SceneObject& o) const {
    const auto& leaders = leading();
    return static_cast<std::size_t>(std::find(leaders.begin(), leaders.end(), o.name()) -
                                    leaders.begin());
}

void KeyFocus::refind() {
    SceneObject* f = focused_.get();
    const bool gone = !f || !f->activeInHierarchy();
    const bool covered = !gone && !reachable(*f);
    if (!gone && !covered) {
        // The ring stood in for answers that were cleared: when the next ones come, it goes
        // to the first of them, as it did for the first question.
        if (awaitLeader_) {
            auto list = controls();
            if (!list.empty() && rank(*list.front()) < focusedRank_) {
                awaitLeader_ = false;
                moveTo(list.front());
            }
        }
        return;
    }
    auto list = controls();
    if (list.empty()) return;
    if (!hadFocus_) {
        moveTo(list.front());
        return;
    }
    if (covered) {
        // A panel came over it: the panel's first control, and back here when it closes.
        returnTo_ = ObjectRef(f);
        moveTo(list.front());
        return;
    }
    if (SceneObject* back = returnTo_.get(); back && reachable(*back)) {
        returnTo_ = {};
        moveTo(back);
        return;
    }
    // Gone (answers cleared, a panel closed): a scene's leading control wins, else the one
    // nearest to where the ring stood.
    const std::size_t was = focusedRank_;
    SceneObject* to = rank(*list.front()) < leading().size() ? list.front() : nearestTo(lastPlace_);
    moveTo(to ? to : list.front());
    awaitLeader_ = focusedRank_ > was;
}

SceneObject* KeyFocus::stepped(int direction) const {
    auto list = controls();
    if (list.empty()) return nullptr;
    auto it = std::find(list.begin(), list.end(), focused_.get());
    if (it == list.end()) return direction > 0 ? list.front() : list.back();
    const auto n = static_cast<long>(list.size());
    const long i = (it - list.begin() + direction + n) % n;
    return list[static_cast<std::size_t>(i)];
}

void KeyFocus::step(int direction) {
    moveTo(stepped(direction));
}

SceneObject* KeyFocus::towards(float dx, float dy, int direction) const {
    SceneObject* from = focused_.get();
    if (!from) return stepped(direction);
    Vec3 fc;
    Vec2 fs;
    touchBox(*from, fc, fs);
    SceneObject* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (SceneObject* o : controls()) {
        if (o == from) continue;
        Vec3 c;
        Vec2 s;
        touchBox(*o, c, s);
        const float ax = c.x - fc.x, ay = c.y - fc.y;
        const float along = ax * dx + ay * dy;
        const float across = std::abs(ax * dy - ay * dx);
        // Ahead, and more ahead than aside (within a cone of about 63 degrees either way).
        if (along <= 0.05f || across > 2 * along) continue;
        const float score = along + 2 * across;
        if (score < bestScore) {
            bestScore = score;
            best = o;
        }
    }
    // Nothing that way: on along the order, as Tab would.
    return best ? best : stepped(direction);
}

SceneObject* KeyFocus::after(Key key) const {
    switch (key) {
        case Key::Tab:
            return stepped(1);
        case Key::BackTab:
            return stepped(-1);
        case Key::Right:
            return towards(1, 0, 1);
        case Key::Left:
            return towards(-1, 0, -1);
        case Key::Up:
            return towards(0, 1, -1);
        case Key::Down:
            return towards(0, -1, 1);
        default:
            return focused_.get();
    }
}

void KeyFocus::pointer(int kind, Vec3 world) {
    static constexpr Input::Kind kinds[] = {Input::Kind::Down, Input::Kind::Move, Input::Kind::Up,
                                            Input::Kind::Cancel};
    Input::Queued q{kinds[kind], Camera::main().worldToScreen(world)};
    q.fromKeys = true;
    input_.enqueue(std::move(q));
}

void KeyFocus::choose() {
    SceneObject* o = focused_.get();
    if (!o || !reachable(*o)) {
        show();
        return;
    }
    if (dragSourceOf(*o)) {
        carry(*o);
        return;
    }
    Vec3 at;
    pressPoint(*o, at);
    pointer(kDown, at);
    pointer(kUp, at);
}

void KeyFocus::carry(SceneObject& piece) {
    DragSource* source = dragSourceOf(piece);
    Vec3 c;
    pressPoint(piece, c);
    // The piece keeps its grip under the pointer: the pointer goes to a place plus the grip,
    // so the piece's own centre lands on the place.
    const Vec3 grip = c - piece.position();
    places_.assign(1, c);
    for (Vec3 p : source->dropPlaces()) places_.push_back({p.x + grip.x, p.y + grip.y, 0});
    carried_ = ObjectRef(&piece);
    place_ = 0;
    pointer(kDown, c);
    trace(piece.name() + " carried");
    // Straight over to where it may go: that is why the child picked it up.
    if (places_.size() > 1) carryStep(1);
    if (scan_ == ScanMode::OneSwitch) nextScan_ = engine_.time() + scanSeconds_;
}

void KeyFocus::carryStep(int direction) {
    if (places_.empty()) return;
    const auto n = static_cast<long>(places_.size());
    place_ = static_cast<std::size_t>((static_cast<long>(place_) + direction + n) % n);
    pointer(kMove, places_[place_]);
    trace(place_ == 0 ? std::string("place home") : "place " + std::to_string(place_));
}

void KeyFocus::dropCarried() {
    if (!carried_) return;
    if (place_ == 0) {
        putBack();
        return;
    }
    pointer(kUp, places_[place_]);
    carried_ = {};
    places_.clear();
}

void KeyFocus::putBack() {
    if (!places_.empty()) pointer(kCancel, places_.front());
    carried_ = {};
    places_.clear();
}

void KeyFocus::chooseNumber(int n) {
    for (SceneObject* o : controls()) {
        const int shown = numeralShown(*o);
        if (shown != n && !(n == 0 && shown == 10)) continue;
        moveTo(o);
        Vec3 c;
        pressPoint(*o, c);
        if (DragSource* source = dragSourceOf(*o)) {
            auto places = source->dropPlaces();
            if (places.empty()) return;
            const Vec3 to{places.front().x + c.x - o->position().x,
                          places.front().y + c.y - o->position().y, 0};
            pointer(kDown, c);
            pointer(kMove, to);
            pointer(kUp, to);
            return;
        }
        pointer(kDown, c);
        pointer(kUp, c);
        return;
    }
}

void KeyFocus::pressRole(int role) {
    // The one drawn on top: a panel that leaves the screen below it open (the grown-ups'
    // drop-down) is closed before its screen is left.
    SceneObject* best = nullptr;
    int bestOrder = 0;
    for (SceneObject* o : controls()) {
        if (!hasRole(*o, static_cast<KeyRole::Role>(role))) continue;
        int order = 0;
        for (auto& c : o->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && c->isEnabled())
                order = std::max(order, g->sortingOrder);
        if (!best || order > bestOrder) {
            best = o;
            bestOrder = order;
        }
    }
    if (!best) return;
    Vec3 c;
    pressPoint(*best, c);
    pointer(kDown, c);
    pointer(kUp, c);
}

void KeyFocus::back() {
    if (carried_) {
        putBack();
        return;
    }
    pressRole(static_cast<int>(KeyRole::Role::Back));
}

void KeyFocus::key(Key key, int digit) {
    if (key == Key::FullScreen) {
        Screen::setFullScreen(!Screen::fullScreen());
        return;
    }
    if (key == Key::Other) return;
    const bool wasShown = shown_;
    show();
    if (carried_ && !carried_.get()->activeInHierarchy()) {
        carried_ = {};  // the board was cleared under it
        places_.clear();
    }
    const bool twoSwitch = scan_ == ScanMode::TwoSwitch;
    const bool oneSwitch = scan_ == ScanMode::OneSwitch;
    switch (key) {
        case Key::Enter:
        case Key::Space:
            if (!wasShown && !oneSwitch && !twoSwitch) return;  // the first key shows the ring
            if (carried_)
                dropCarried();
            else
                choose();
            if (oneSwitch) nextScan_ = engine_.time() + scanSeconds_;
            return;
        case Key::Escape:
            back();
            return;
        case Key::Replay:
            pressRole(static_cast<int>(KeyRole::Role::Replay));
            return;
        case Key::Digit:
            chooseNumber(digit);
            return;
        default:
            break;
    }
    if (!wasShown) return;  // the first moving key only shows where the ring is
    // One switch: the scan does the moving.
    if (oneSwitch) return;
    int direction = 0;
    switch (key) {
        case Key::Tab:
        case Key::Right:
        case Key::Down:
            direction = 1;
            break;
        case Key::BackTab:
        case Key::Left:
        case Key::Up:
            direction = -1;
            break;
        default:
            return;
    }
    if (twoSwitch && direction < 0) return;  // the stepping switch only goes forward
    awaitLeader_ = false;                    // the child chose where to stand
    if (carried_)
        carryStep(direction);
    else if (twoSwitch)
        step(direction);
    else
        moveTo(after(key));
}

void KeyFocus::pointerUsed() {
    if (carried_) putBack();
    if (shown_) engine_.touch();
    // In scanning the ring stays: it is how the child plays.
    if (scan_ == ScanMode::Off) shown_ = false;
}

bool KeyFocus::leavesKeysToField(const SceneObject& field) const {
    return !shown_ || !focused_ || focused_.get() == &field;
}

void KeyFocus::setScan(ScanMode mode, double seconds) {
    scan_ = mode;
    scanSeconds_ = std::clamp(std::round(seconds * 2) / 2, 0.5, 10.0);
    nextScan_ = engine_.time() + scanSeconds_;
    if (mode != ScanMode::Off) show();
}

void KeyFocus::beginFrame() {
    if (scan_ != ScanMode::OneSwitch) return;
    if (engine_.time() + 1e-9 < nextScan_) return engine_.wakeAt(nextScan_ - 1e-9);
    nextScan_ = engine_.time() + scanSeconds_;
    engine_.wakeAt(nextScan_ - 1e-9);
    if (!shown_) {
        show();
        return;
    }
    if (carried_ && carried_.get()->activeInHierarchy())
        carryStep(1);
    else
        step(1);
    if (tick_) tick_();
}

void KeyFocus::endFrame() {
    // The control under the ring went away (answers cleared, a panel closed) or a panel came
    // over it: the ring finds another as soon as there is one, a few times a second.
    if (shown_ && !carried_ && engine_.time() + 1e-9 >= nextRefind_) {
        nextRefind_ = engine_.time() + kRefindSeconds;
        refind();
    }
    if (shown_ && !carried_ && (!focused_ || !focused_.get()->activeInHierarchy()))
        engine_.wakeAt(nextRefind_);
    SceneObject* target = carried_ ? carried_.get() : focused_.get();
    const bool visible = shown_ && target && target->activeInHierarchy();
    if (!visible) {
        // Made only once it is wanted: a game played by touch never has one.
        if (SceneObject* o = ring_.get())
            if (auto* ring = o->get<FocusRing>()) ring->hide();
        return;
    }
    FocusRing* ring = FocusRing::ensure(ring_, engine_);
    if (!ring) return;
    Vec3 c;
    Vec2 s;
    if (ringBox(*target, c, s)) ring->follow(c, s);
}

void KeyFocus::sceneLoaded(std::string_view) {
    carried_ = {};
    places_.clear();
    focused_ = {};
    returnTo_ = {};
    hadFocus_ = false;
    awaitLeader_ = false;
    if (scan_ == ScanMode::OneSwitch) nextScan_ = engine_.time() + scanSeconds_;
}

}  // namespace platform
