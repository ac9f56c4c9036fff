#include "scenes/fit_width.h"

#include <algorithm>

#include "platform/media/text.h"

namespace scenes {

void FitWidth::onStart() {
    fit();
}

void FitWidth::onLateUpdate() {
    fit();
}

void FitWidth::fit() {
    auto* text = object().get<platform::Text>();
    if (!text) return;
    if (baseSize_ <= 0) baseSize_ = text->fontSize;
    std::string shown = text->shown();
    if (hasFitted_ && shown == fitted_) return;
    fitted_ = std::move(shown);
    hasFitted_ = true;
    text->fontSize = baseSize_;
    text->wrapWidth = 0;
    const float width = text->measure().x;
    // Nothing measured a text (rasters prepared ahead measure none): fitted when it is drawn.
    if (width <= 0 && !fitted_.empty()) hasFitted_ = false;
    if (width <= maxWidth || width <= 0) return;
    // Glyphs are drawn at whole pixel sizes: aim a little under the width.
    const float floor = std::min(baseSize_, kReadable);
    const float fitting = baseSize_ * maxWidth / width * 0.97f;
    text->fontSize = std::max(floor, fitting);
    if (fitting < floor && text->measure().x > maxWidth) text->wrapWidth = maxWidth;
    object().touch();
}

}  // namespace scenes
