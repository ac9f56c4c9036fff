/*
 * Builds the year question from ordinary scene objects under one parent and returns pointers to
 * the controls the caller has to wire up. Positions are in design units around the parent's
 * origin, so yearCardScale is meant for the parent and not for single pieces. The card lies at the
 * given sorting, the texts, field and buttons one above it, and the OK label one above its button.
 */
#include "platform/media/year_card.h"
#include "platform/media/key_role.h"

#include <algorithm>

#include "platform/media/image.h"
#include "platform/media/layout_rect.h"
#include "platform/media/resources.h"
#include "platform/media/text.h"
#include "platform/services/translation.h"

namespace platform {
namespace {

constexpr Vec2 kDesign{10.24f, 7.68f};
// Shared x of the title, question, field and OK button, so the whole column moves together.
constexpr float kLeftColumn = -1.9f;

}  // namespace

YearCard buildYearCard(Engine& e, SceneObject& parent, const YearCardNames& names,
                       const std::string& title, const std::string& question, int sorting) {
    YearCard out;
    out.card = &makeShapeObject(e, names.card, Sprite::roundedRect(), {0, 0, 0}, {8.8f, 6.2f},
                                &parent, sorting, Color::rgb(255, 251, 240));

    makeLabelObject(e, names.title, title, {kLeftColumn, 2.3f, 0}, 0.5f, &parent, sorting + 1,
                    Color::rgb(255, 140, 40));
    makeLabelObject(e, names.question, question, {kLeftColumn, 1.2f, 0}, 0.34f, &parent,
                    sorting + 1, Color::rgb(52, 48, 92));

    auto& field = e.createObject(names.year, &parent);
    field.setLocalPosition({kLeftColumn, -0.1f, 0});
    field.add<LayoutRect>(Vec2{3.0f, 0.9f});
    auto& input = field.add<InputField>();
    input.digitsOnly = true;
    input.placeholder = "YYYY";
    input.fontSize = 0.55f;
    input.sortingOrder = sorting + 1;
    // The number pad opens on the card's right half.
    input.keypadOffset = {4.0f, -0.15f};
    input.keypadKeySize = 0.88f;
    // The result holds plain pointers to parts of the scene objects made here; they must not be
    // used once those objects are gone.
    out.field = &input;

    auto& ok = makeShapeObject(e, names.ok, Sprite::roundedRect(), {kLeftColumn, -1.55f, 0},
                               {2.2f, 0.9f}, &parent, sorting + 1, Color::rgb(110, 190, 90));
    // A child of the button, so the zero position is the button's own origin and the label moves
    // with it.
    makeLabelObject(e, names.okLabel, N_("OK"), {0, 0, 0}, 0.45f, &ok, sorting + 2, Color::white());
    out.ok = &ok.add<Button>();

    auto& close = e.createObject(names.close, &parent);
    close.setLocalPosition({3.75f, 2.45f, 0});
    close.add<LayoutRect>(Vec2{0.75f, 0.75f});
    close.add<Image>(Resources::sprite("images/ui/close")).sortingOrder = sorting + 1;
    out.close = &close.add<Button>();
    close.add<KeyRole>();  // Escape closes the card
    return out;
}

float yearCardScale(Vec2 view) {
    // The smaller ratio wins, so neither side overflows: a 20.48 x 7.68 view gives min(2, 1) = 1,
    // a 5.12 x 7.68 view min(0.5, 1) = 0.5.
    return std::min(view.x / kDesign.x, view.y / kDesign.y);
}

}  // namespace platform
