#include "scenes/fit_width.h"

#include "platform/media/text.h"

namespace scenes {

void FitWidth::onStart() {
    if (auto* text = object().get<platform::Text>()) baseSize_ = text->fontSize;
    fit();
}

void FitWidth::onLateUpdate() {
    fit();
}

void FitWidth::fit() {
    auto* text = object().get<platform::Text>();
    if (!text || (hasFitted_ && text->text == fitted_)) return;
    fitted_ = text->text;
    hasFitted_ = true;
    text->fontSize = baseSize_;
    float width = text->measure().x;
    if (width > maxWidth && width > 0) text->fontSize = baseSize_ * maxWidth / width;
}

}  // namespace scenes
