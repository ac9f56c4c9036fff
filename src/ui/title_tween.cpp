/*
 * Plays a title's entrance once at scene start: either a single spring move from kFromY, or a fade
 * that raises the text's and outline's alpha together from zero to the values they had.
 */
#include "ui/title_tween.h"

#include "platform/media/text.h"
#include "platform/tween/calm_motion.h"
#include "platform/tween/tweens.h"

namespace ui {

void TitleTween::onStart() {
    if (!platform::CalmMotion::on()) {
        platform::Tween::moveFromY(object(), kFromY, kSeconds, platform::Ease::Spring);
        return;
    }
    // Calm: the title fades in where it stands.
    auto* text = object().get<platform::Text>();
    if (!text) return;
    const float alpha = text->color.a, outline = text->outlineColor.a;
    // The tween outlives this call, so it holds a Ref and checks it at every tick.
    platform::Ref<platform::Text> ref(text);
    text->color.a = 0;
    text->outlineColor.a = 0;
    platform::Tween::value(
        object(), kSeconds,
        [ref, alpha, outline](float t) {
            if (auto* label = ref.get()) {
                label->color.a = alpha * t;
                label->outlineColor.a = outline * t;
                label->object().touch();
            }
        },
        platform::Ease::Linear);
}

}  // namespace ui
