// The shared core of the two drag activities: four pieces, one of which belongs on a target.
// The right piece released near enough to the target snaps onto it and the board clears 3 s
// later; any other release jumps the piece back. Derived supplies dropTarget(), its own
// class-level positionOfAnswer, the question itself and the piece component type.
#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/game_decider.h"
#include "app/messages.h"
#include "app/question_activity.h"
#include "audio/audio_fx.h"
#include "audio/question_answer_audio.h"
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

    // Set in the scene: the four pieces (image, layout rectangle, box collider, Piece) and the
    // question label.
    std::vector<platform::SceneObject*> choicesObjects;
    platform::Text* instruction = nullptr;

    app::GameDecider* gameDecider = nullptr;  // beside this component, taken when it starts
    // Per piece: the list index of its picture (-1 until drawn) and its local position at setup.
    std::array<int, kPieces> choicesNum{-1, -1, -1, -1};
    std::array<platform::Vec3, kPieces> originalPos{};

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
        if (!(distance < kSnapDistance && num == answer)) {
            platform::Bus::send(this, app::msg::WRONGANSWER, 1);
            audio::AudioFx::playWrongAudio();
            piece->setLocalPosition(originalPos[num]);
            return;
        }
        if (auto* collider = piece->template get<platform::BoxCollider2D>())
            collider->setEnabled(false);
        audio::AudioFx::playCorrectAudio();
        platform::Bus::send(this, app::msg::CORRECTANSWER, 1);
        platform::Bus::send(this, app::msg::OnParticle, at);
        // In front of the target (z -1) from the next frame.
        platform::Tween::move(*piece, {at.x, at.y, -1.0f}, 0.0f);
        this->startRoutine(cleanUp());
    }

  protected:
    void onStart() override { gameDecider = this->object().template get<app::GameDecider>(); }

    // A fresh question: no piece drawn yet, no position saved.
    void resetPieces() {
        choicesNum.fill(-1);
        originalPos.fill({});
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

    platform::Routine cleanUp() {
        co_await platform::WaitSeconds{kCleanUpSeconds};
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
