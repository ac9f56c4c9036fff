// The card of the year-of-birth question, drawn the same wherever a grown-up is asked: the
// parent gate and the ad networks' own check before a tapped ad opens anything. A cream card
// of the 1024x768 design screen's proportions (8.8 x 6.2 units) with the title and the question
// on its left half, the year field below them, an OK button under the field and the close
// control in the top right corner; the field's number pad opens on the card's right half. The
// card is built around its parent's origin at design size: whoever shows it scales the parent
// so the design screen (10.24 x 7.68) fits the window, and the number pad follows that scale.
// Only the drawing and the controls are here; what a year means is the caller's.
#pragma once

#include <string>

#include "platform/core/engine.h"
#include "platform/media/button.h"
#include "platform/media/input_field.h"

namespace platform {

struct YearCardNames {
    std::string card, title, question, year, ok, okLabel, close;
};

struct YearCard {
    SceneObject* card = nullptr;
    InputField* field = nullptr;
    Button* ok = nullptr;
    Button* close = nullptr;
};

// Every piece is a child of `parent`, drawn from `sorting` (the card) to `sorting + 3`.
YearCard buildYearCard(Engine& e, SceneObject& parent, const YearCardNames& names,
                       const std::string& title, const std::string& question, int sorting);

// The scale that fits the design screen into a view of `view` units.
float yearCardScale(Vec2 view);

}  // namespace platform
