#include "ui/title_tween.h"

#include "platform/tween/tweens.h"

namespace ui {

void TitleTween::onStart() {
    platform::Tween::moveFromY(object(), kFromY, kSeconds, platform::Ease::Spring);
}

}  // namespace ui
