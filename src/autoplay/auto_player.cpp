#include "autoplay/auto_player.h"

#include <algorithm>
#include <cstdio>

#include "app/messages.h"
#include "platform/ads/ad_layer.h"
#include "platform/ads/grown_up_check.h"
#include "platform/core/log.h"
#include "platform/media/audio_source.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/button.h"
#include "platform/media/camera.h"
#include "platform/media/image.h"
#include "platform/media/input.h"
#include "platform/media/key_focus.h"
#include "platform/media/resources.h"
#include "platform/media/text.h"

namespace autoplay {

using platform::BoxCollider2D;
using platform::Button;
using platform::Camera;
using platform::Input;
using platform::Log;
using platform::SceneObject;
using platform::Vec2;
using platform::Vec3;

namespace {

// How often, per touch in a game, the child wanders off: home, or back to the level screen.
constexpr double kGoHome = 0.012;
constexpr double kGoBack = 0.006;
// How often it pokes the background, and lets go of a piece before it gets there.
constexpr double kPokeBackground = 0.05;
constexpr double kFumble = 0.12;
// How often it keeps fiddling with the board after it has heard praise.
constexpr double kFiddleAfterPraise = 0.15;
// How far from an object's centre a touch lands, world units.
constexpr float kAimSpread = 0.25f;

bool onScreen(const SceneObject& o) {
    const Vec3 p = o.position();
    const Vec2 lo = Camera::main().viewMin(), hi = Camera::main().viewMax();
    return p.x > lo.x && p.x < hi.x && p.y > lo.y && p.y < hi.y;
}

Vec2 screenOf(Vec3 world) {
    return Camera::main().worldToScreen(world);
}

// Something a finger can press: an interactable button, hit where it is drawn.
bool pressable(const SceneObject& o) {
    auto* button = o.get<Button>();
    if (!button || !button->isEnabled() || !button->interactable) return false;
    auto* collider = o.get<BoxCollider2D>();
    return !collider || collider->isHittable();
}

// Something to pick up: it takes the pointer through its collider but is not a button.
bool draggable(const SceneObject& o) {
    if (o.get<Button>()) return false;
    auto* collider = o.get<BoxCollider2D>();
    return collider && collider->isHittable();
}

// Where a piece goes, as a child sees it: a dark silhouette, or the empty box in a row.
bool dropPlace(const SceneObject& o) {
    if (o.get<BoxCollider2D>()) return false;
    auto* image = o.get<platform::Image>();
    if (!image || !image->isEnabled() || !image->sprite) return false;
    const auto box = platform::Resources::sprite("images/numbers/box");
    return image->silhouette || (box && image->sprite == box);
}

void collect(SceneObject& root, std::vector<SceneObject*>& out, bool (*test)(const SceneObject&)) {
    for (SceneObject* child : root.children()) {
        if (!child->activeSelf()) continue;
        if (test(*child) && onScreen(*child)) out.push_back(child);
        collect(*child, out, test);
    }
}

// Praise being spoken: the answer was right, as a child hears it.
bool hearingPraise() {
    SceneObject* voice = SceneObject::find(app::object::SoundEffectsAudio);
    auto* source = voice ? voice->get<platform::AudioSource>() : nullptr;
    return source && source->isPlaying() && source->clip &&
           source->clip->path().find("positive") != std::string::npos;
}

SceneObject* activeBoard() {
    SceneObject* board = SceneObject::find(app::object::GameBoard);
    if (!board || !board->activeInHierarchy()) return nullptr;
    for (SceneObject* child : board->children())
        if (child->activeSelf()) return child;
    return nullptr;
}

std::string at(Vec2 p) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f,%.0f", p.x, p.y);
    return buf;
}

}  // namespace

AutoPlayer::AutoPlayer(platform::Engine& engine, Options options)
    : engine_(engine), options_(options), rng_(options.seed) {
    static const char* kHands[] = {"touch", "keys", "controller", "switch"};
    Log::info("autoplay: activity " + std::to_string(options_.activity) + ", seed " +
              std::to_string(options_.seed) + ", with " + kHands[static_cast<int>(options_.with)]);
    if (options_.with == Hands::Controller) plugController();
    if (options_.with == Hands::Switch)
        if (auto* focus = platform::KeyFocus::current())
            focus->setScan(platform::ScanMode::OneSwitch, focus->scanSeconds());
}

void AutoPlayer::endFrame() {
    if (engine_.sceneId() != sceneId_) newScene();
    watchQuestion();
    watchProgress();
    if (options_.with != Hands::Touch) {
        // The pressed controller button comes up a frame later, as a thumb's would.
        if (heldButton_ >= 0) pressKey(-1);
        if (engine_.time() < nextActionAt_) return;
        if (goal_)
            stepKeys();
        else
            act();
        return;
    }
    if (!finger_.busy() && engine_.time() >= nextActionAt_) act();
    finger_.step();
}

void AutoPlayer::newScene() {
    sceneId_ = engine_.sceneId();
    // The screen went away under the finger: it lets go.
    finger_.lift();
    question_.clear();
    tried_.clear();
    solved_ = false;
    goal_ = {};
    // A new screen is looked at before it is touched.
    nextActionAt_ = engine_.time() + pause(0.8, 2.0);
}

void AutoPlayer::act() {
    const std::string& scene = engine_.currentSceneName();
    namespace names = app::scene;
    if (actOnAd())
        ;
    else if (scene == names::MainMenu)
        actOnMainMenu();
    else if (scene == names::LevelScreen || scene == names::LevelScreenAlt)
        actOnLevelScreen();
    else if (scene == names::Game)
        actInGame();
    else if (scene == names::Sticker)
        actOnSticker();
    else
        tap(app::object::HomeButton);  // anywhere else: back to known ground
    nextActionAt_ = engine_.time() + pause();
}

bool AutoPlayer::actOnAd() {
    SceneObject* question = SceneObject::find(platform::AdLayer::kGrownUpsName);
    if (question && question->activeInHierarchy()) {
        // The grown-ups' question: the child types a year of its own, or gives up.
        if (adYear_.empty() && chance(0.5))
            adYear_ = std::to_string(std::uniform_int_distribution<int>(2018, 2023)(rng_)) + "!";
        if (adYear_.empty()) {
            tap(platform::GrownUpCheck::kCloseName);
            return true;
        }
        const char key = adYear_.front();
        adYear_.erase(0, 1);
        tap(key == '!' ? std::string("KeyOk") : std::string("Key") + key);
        return true;
    }
    adYear_.clear();
    SceneObject* ad = SceneObject::find(platform::AdLayer::kFullScreenName);
    if (!ad || !ad->activeInHierarchy()) closeSeen_ = false;
    if (ad && ad->activeInHierarchy()) {
        // Nothing else can be touched: the big cross once it shows (noticed first, touched a
        // moment later), a poke at the ad now and then.
        SceneObject* close = SceneObject::find(platform::AdLayer::kCloseName);
        if (close && close->activeInHierarchy()) {
            if (closeSeen_ && tap(close)) return true;
            closeSeen_ = true;
            return true;
        }
        if (chance(0.15)) tap(platform::AdLayer::kPictureName);
        return true;
    }
    return chance(0.01) && tap(platform::AdLayer::kBannerPictureName);
}

void AutoPlayer::actOnMainMenu() {
    const std::string activity = app::object::ActivityButton + std::to_string(options_.activity);
    // Mostly the big Play button; now and then straight into the game from the row below.
    if (chance(0.15) && tap(activity)) return;
    if (chance(0.05)) return tapEmptySpot();
    tap(app::object::PlayButton);
}

void AutoPlayer::actOnLevelScreen() {
    if (chance(0.06) && tap(app::object::HomeButton)) return;
    if (chance(0.04)) return tapEmptySpot();
    tap(app::object::ActivityButton + std::to_string(options_.activity));
}

void AutoPlayer::actInGame() {
    if (chance(kGoHome) && tap(app::object::HomeButton)) return;
    if (chance(kGoBack) && tap(app::object::BackButton)) return;
    if (chance(kPokeBackground)) return tapEmptySpot();

    // Once praised, the child mostly waits for the next question.
    if (solved_ && !chance(kFiddleAfterPraise)) return;
    SceneObject* board = activeBoard();
    if (!board) return;  // between questions
    std::vector<SceneObject*> pieces, buttons, places;
    collect(*board, pieces, draggable);
    collect(*board, buttons, pressable);
    collect(*board, places, dropPlace);

    // Untouched things first; when all were tried, anything again.
    auto fresh = [this](std::vector<SceneObject*> list) {
        std::vector<SceneObject*> untried;
        for (SceneObject* o : list)
            if (!tried(o)) untried.push_back(o);
        return untried.empty() ? list : untried;
    };
    if (!pieces.empty()) {
        auto choice = fresh(pieces);
        dragPiece(*pick(choice), places.empty() ? nullptr : pick(places));
    } else if (!buttons.empty()) {
        auto choice = fresh(buttons);
        SceneObject* button = pick(choice);
        if (tap(button)) tried_.push_back(button);
    }
}

void AutoPlayer::actOnSticker() {
    // A look at the sticker first (the scene's first pause), then again or home.
    if (chance(0.25) && tap(app::object::HomeButton)) return;
    tap(app::object::PlayAgainButton);
}

void AutoPlayer::watchQuestion() {
    if (engine_.currentSceneName() != app::scene::Game) return;
    std::string question = textOf(score_) + " " + textOf(instruction_);
    if (question == question_) {
        if (!solved_ && hearingPraise()) solved_ = true;
        return;
    }
    question_ = std::move(question);
    tried_.clear();
    solved_ = false;
    // The controller comes out and goes in again in the middle of the second question.
    if (options_.with == Hands::Controller && ++questionsSeen_ == 2) plugController();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", engine_.time());
    Log::trace("autoplay question at " + std::string(time) + " s: " + question_);
    // The prompt is listened to before the first touch.
    nextActionAt_ = std::max(nextActionAt_, engine_.time() + pause(0.8, 2.5));
}

void AutoPlayer::watchProgress() {
    // The calm screen of a used up play time stays until a grown-up comes: resting, not stuck.
    if (engine_.currentSceneName() == app::scene::TimeUp) seenSince_ = engine_.time();
    std::string seen = std::to_string(sceneId_) + " " + question_;
    if (seen != seen_) {
        seen_ = std::move(seen);
        seenSince_ = engine_.time();
        stuckWarned_ = false;
        return;
    }
    if (!stuckWarned_ && engine_.time() - seenSince_ > kStuckSeconds) {
        stuckWarned_ = true;
        Log::warning("autoplay: nothing has changed in " + engine_.currentSceneName() + " for " +
                     std::to_string(static_cast<int>(kStuckSeconds)) + " s");
    }
}

std::string AutoPlayer::textOf(Label& label) {
    // What a lookup finds changes only with the engine's structure (objects coming, going,
    // (de)activated): until then the label found last is the one.
    if (label.version != engine_.structureVersion()) {
        label.version = engine_.structureVersion();
        SceneObject* o = SceneObject::find(label.name);
        label.text = o ? o->get<platform::Text>() : nullptr;
    }
    return label.text ? label.text->english() : std::string();
}

bool AutoPlayer::tap(const std::string& name) {
    return tap(SceneObject::find(name));
}

bool AutoPlayer::tap(SceneObject* object) {
    if (!object || !object->activeInHierarchy() || !onScreen(*object)) return false;
    if (options_.with != Hands::Touch) return aimKeys(object, false);
    const float spread = kAimSpread * Camera::main().pixelsPerUnit();
    std::uniform_real_distribution<float> off(-spread, spread);
    const Vec2 centre = screenOf(object->position());
    // A child aims roughly: a few tries near the middle, then the middle itself.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const Vec2 p = attempt < 3 ? centre + Vec2{off(rng_), off(rng_)} : centre;
        if (Input::hitTest(p) != object) continue;
        Log::trace("autoplay tap " + object->name() + " at " + at(p));
        finger_.tap(p);
        return true;
    }
    return false;  // covered by something else
}

void AutoPlayer::tapEmptySpot() {
    if (options_.with != Hands::Touch) return;  // keys have no empty spot to poke
    const Vec2 lo = Camera::main().viewMin(), hi = Camera::main().viewMax();
    std::uniform_real_distribution<float> x(lo.x, hi.x), y(lo.y, hi.y);
    const Vec2 p = screenOf({x(rng_), y(rng_), 0});
    if (Input::hitTest(p)) return;  // that is not empty
    Log::trace("autoplay poke " + at(p));
    finger_.tap(p);
}

void AutoPlayer::dragPiece(SceneObject& piece, SceneObject* target) {
    if (options_.with != Hands::Touch) {
        if (aimKeys(&piece, true)) tried_.push_back(&piece);
        return;
    }
    const float spread = kAimSpread * Camera::main().pixelsPerUnit();
    std::uniform_real_distribution<float> off(-spread, spread);
    const Vec2 centre = screenOf(piece.position());
    Vec2 grip = centre + Vec2{off(rng_), off(rng_)};
    if (Input::hitTest(grip) != &piece) grip = centre;
    if (Input::hitTest(grip) != &piece) return;

    // The piece keeps its grip point under the finger, so the finger aims the grip, not the
    // centre, at the place.
    Vec2 to;
    std::string where;
    if (target) {
        to = screenOf(target->position()) + (grip - centre) + Vec2{off(rng_), off(rng_)} * 0.5f;
        where = target->name();
    } else {
        to = grip + Vec2{off(rng_), off(rng_)} * 6.f;
        where = "nowhere";
    }
    // A piece let go on the way was not really tried.
    if (chance(kFumble)) {
        to = grip + (to - grip) * std::uniform_real_distribution<float>(0.3f, 0.7f)(rng_);
        where += " (let go on the way)";
    } else {
        tried_.push_back(&piece);
    }
    Log::trace("autoplay drag " + piece.name() + " to " + where);
    const int moves = std::uniform_int_distribution<int>(8, 18)(rng_);
    finger_.drag(grip, to, moves, std::uniform_real_distribution<float>(-25, 25)(rng_));
}

bool AutoPlayer::tried(const SceneObject* object) const {
    return std::any_of(tried_.begin(), tried_.end(),
                       [object](const platform::ObjectRef& r) { return r.get() == object; });
}

double AutoPlayer::pause(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(rng_);
}

bool AutoPlayer::chance(double p) {
    return std::bernoulli_distribution(p)(rng_);
}

}  // namespace autoplay
