// The shared core of the two drag activities: four pieces, one of which belongs on a target.
// The right piece released near enough to the target snaps onto it and the board clears 3 s
// later; any other release jumps the piece back. Derived supplies dropTarget(), its own
// class-level positionOfAnswer, the question itself and the piece component type.
//
// Dragging is shown, not told: after a tap on a piece without a drag, or a quiet spell with no
// piece moved, a hand glides from the middle of the row of pieces to the target. It starts
// from no piece in particular, so it never points at the right one.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/question_activity.h"
#include "app/question_record.h"
#include "audio/audio_fx.h"
#include "audio/question_answer_audio.h"
#include "games/answer/answer_verdict.h"
#include "platform/core/bus.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/media/box_collider_2d.h"
#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/sprite.h"
#include "platform/media/text.h"
#include "platform/tween/tweens.h"

namespace games {

template <class Derived, class Piece>
class DragTargetActivity : public platform::Behaviour<Derived>, public app::QuestionActivity {
  public:
    static constexpr int kPieces = 4;
    // A release counts as on the target when the right piece is closer than this (world units,
    // depth ignored).
    static constexpr float kSnapDistance = 1.0f;
    static constexpr double kCleanUpSeconds = 3.0;
    static constexpr double kHintIdleSeconds = 5.0;
    static constexpr float kHintSeconds = 1.6f;
    static constexpr int kIdleHintsPerQuestion = 3;

    // Set in the scene: the four pieces (image, layout rectangle, box collider, Piece) and the
    // question label.
    std::vector<platform::SceneObject*> choicesObjects;
    platform::Text* instruction = nullptr;
    // Set in the scene: the hand that shows how to drag (hidden until it glides), and where
    // its fingertip sits relative to the picture's centre.
    platform::SceneObject* hint = nullptr;
    platform::Vec3 hintTip{};
    // Set in the scene: a soft disc drawn behind the target, 2 x kSnapDistance across, so that
    // a drop that looks on it is on it. It follows the target at every setup.
    platform::SceneObject* targetSpot = nullptr;

    app::GameDecider* gameDecider = nullptr;  // beside this component, taken when it starts
    // Per piece: the list index of its picture (-1 until drawn) and its local position at setup.
    std::array<int, kPieces> choicesNum{-1, -1, -1, -1};
    std::array<platform::Vec3, kPieces> originalPos{};

    // From the pieces: one was touched or moved (the child is at it), or was let go where it
    // was picked up, a tap that shows the child does not know to drag.
    void pieceMoved() { idle_ = 0; }
    void pieceTapped() {
        if (open_) showHint();
    }
    bool hinting() const { return hintTween_.active(); }

    // Judges piece `num` where it was released (called by the piece on pointer up).
    void checkPosition(int num) {
        if (num < 0 || num >= pieceCount()) return;
        platform::SceneObject* target = self().dropTarget();
        platform::SceneObject* piece = choicesObjects[num];
        const int answer = Derived::positionOfAnswer;
        if (!target || !piece || answer < 0 || answer >= pieceCount() || !choicesObjects[answer])
            return;
        const platform::Vec3 at = target->position();
        const float distance = platform::Vec3::distanceXY(at, choicesObjects[answer]->position());
        const bool right = distance < kSnapDistance && num == answer;
        app::QuestionRecord::chose(self().choiceName(choicesNum[num]),
                                   right ? app::Choice::Right : app::Choice::Wrong);
        if (!right) {
            AnswerVerdict::wrongDrop(this);
            piece->setLocalPosition(originalPos[num]);
            return;
        }
        if (auto* collider = piece->template get<platform::BoxCollider2D>())
            collider->setEnabled(false);
        open_ = false;
        hideHint();
        AnswerVerdict::right(this, at);
        // In front of the target (z -1) from the next frame.
        platform::Tween::move(*piece, {at.x, at.y, -1.0f}, 0.0f);
        this->startRoutine(cleanUp());
    }

  protected:
    void onStart() override { gameDecider = this->object().template get<app::GameDecider>(); }

    void onUpdate() override {
        if (!open_ || idleHints_ >= kIdleHintsPerQuestion || hinting()) return;
        // Only while this activity's board is the one being shown.
        if (choicesObjects.empty() || !choicesObjects[0] || !choicesObjects[0]->activeInHierarchy())
            return;
        idle_ += platform::Time::deltaTime();
        if (idle_ < kHintIdleSeconds) return;
        ++idleHints_;
        showHint();
    }

    // A fresh question: no piece drawn yet, no position saved, no hint shown yet.
    void resetPieces() {
        choicesNum.fill(-1);
        originalPos.fill({});
        open_ = true;
        idle_ = 0;
        idleHints_ = 0;
        hideHint();
    }

    // Sets the label and speaks the prompt of `questionType` (one clip for both drag games).
    void pose(const std::string& label, const char* questionType) {
        if (instruction) instruction->text = label;
        audio::QuestionAnswerAudio::queQuestion(questionType, std::nullopt, std::nullopt);
        this->startRoutine(audio::QuestionAnswerAudio::playQuestion());
    }

    // The piece at positionOfAnswer gets `answer`; the others get distinct list indices other
    // than `answer`, each drawn again until it is new.
    void drawChoices(int answer, int listSize) {
        if (listSize < kPieces) return;  // not enough pictures for four different pieces
        for (int i = 0; i < kPieces; ++i) {
            if (i == Derived::positionOfAnswer) {
                choicesNum[i] = answer;
                continue;
            }
            int index;
            do {
                index = platform::Random::range(0, listSize - 1);
            } while (index == answer ||
                     std::find(choicesNum.begin(), choicesNum.end(), index) != choicesNum.end());
            choicesNum[i] = index;
        }
    }

    // Shows every piece with its picture, remembers where it stands and makes it draggable.
    void showPieces(const std::vector<std::shared_ptr<platform::Sprite>>& pictures) {
        if (targetSpot)
            if (platform::SceneObject* target = self().dropTarget()) {
                platform::Vec3 at = target->localPosition();
                at.z = targetSpot->localPosition().z;
                targetSpot->setLocalPosition(at);
            }
        for (int i = 0; i < pieceCount(); ++i) {
            platform::SceneObject* piece = choicesObjects[i];
            if (!piece) continue;
            piece->setActive(true);
            originalPos[i] = piece->localPosition();
            const int index = choicesNum[i];
            if (auto* image = piece->template get<platform::Image>())
                image->sprite = index >= 0 && index < static_cast<int>(pictures.size())
                                    ? pictures[index]
                                    : nullptr;
            if (auto* collider = piece->template get<platform::BoxCollider2D>()) {
                if (auto* rect = piece->template get<platform::LayoutRect>())
                    collider->size = rect->size;
                collider->setEnabled(true);
            }
            if (auto* drag = piece->template get<Piece>()) drag->spriteNumber = i;
            piece->touch();
        }
    }

    int pieceCount() const { return std::min(kPieces, static_cast<int>(choicesObjects.size())); }

  private:
    Derived& self() { return static_cast<Derived&>(*this); }

    // The hand glides from the middle of the row of pieces (where they stood at setup) to the
    // target, fading in and out.
    void showHint() {
        platform::SceneObject* target = self().dropTarget();
        if (!hint || !target || pieceCount() == 0) return;
        hideHint();
        platform::Vec3 from{};
        int n = 0;
        for (int i = 0; i < pieceCount(); ++i)
            if (choicesObjects[i]) {
                from = from + originalPos[i];
                ++n;
            }
        if (n == 0) return;
        from = from * (1.0f / static_cast<float>(n));  // local to the board, as the pieces
        const platform::Vec3 to = target->localPosition();
        platform::SceneObject* hand = hint;
        const platform::Vec3 tip = hintTip;
        idle_ = 0;
        hand->setActive(true);
        auto place = [hand, from, to, tip](float e) {
            // A short rest at the row, the glide, a short rest on the target.
            const float u = std::clamp((e - 0.15f) / 0.65f, 0.0f, 1.0f);
            const float k = platform::evaluate(platform::Ease::InOutQuad, u);
            platform::Vec3 at = platform::Vec3::lerp(from, to, k) - tip;
            at.z = -2;  // in front of the pieces
            hand->setLocalPosition(at);
            if (auto* image = hand->get<platform::Image>()) {
                const float fade = std::min({1.0f, e / 0.1f, (1.0f - e) / 0.1f});
                image->color.a = std::max(0.0f, fade);
            }
            hand->touch();
        };
        place(0);
        hintTween_ = platform::Tween::value(*hand, kHintSeconds, place, platform::Ease::Linear)
                         .onComplete([hand] { hand->setActive(false); });
    }
    void hideHint() {
        hintTween_.kill();
        if (hint) hint->setActive(false);
    }

    bool open_ = false;  // from setup until the right piece is on the target
    double idle_ = 0;    // seconds with no piece touched while the question is open
    int idleHints_ = 0;
    platform::Tween hintTween_;

    platform::Routine cleanUp() {
        co_await platform::WaitSeconds{kCleanUpSeconds};
        hideHint();
        for (int i = 0; i < pieceCount(); ++i)
            if (platform::SceneObject* piece = choicesObjects[i]) {
                piece->setLocalPosition(originalPos[i]);
                piece->setActive(false);
            }
        platform::Bus::send(this, app::msg::QUESTIONOVER, 1.0f);
        if (gameDecider) {
            gameDecider->finishQuestion();
            gameDecider->decideWhichGame();
        }
    }
};

}  // namespace games
