// The sticker book, opened over the screen it is called from (the main menu, the sticker
// scene): one place per sticker there is to collect, the ones the child has in colour (with
// how many, past one), the others as faint outlines waiting to be filled, and the newest one
// on a glowing star. The panel blocks touches to the screen below while it is open.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/media/animator.h"

namespace scenes {

class StickerBookPanel : public platform::Behaviour<StickerBookPanel> {
  public:
    // Built by buildStickerBook: the place of each sticker (parallel to the names), its count
    // label, and the star behind the newest.
    std::vector<std::string> names;
    std::vector<platform::SceneObject*> places;
    std::vector<platform::SceneObject*> counts;
    platform::SceneObject* newestMark = nullptr;

    // Reads the book and shows it; close() hides it again. While it is open, the idle motions
    // of the screen below (the mascot's breath, the play button's pulse) hold still: they are
    // under the veil, and each of their poses would redraw the panel over them.
    void open();
    void close();
    bool isOpen() const;

  protected:
    void onDisable() override;

  private:
    void letGo();
    std::vector<platform::Ref<platform::Animator>> held_;
};

// Makes the hidden panel in the current scene and a button at `at` (world units, `size`
// across) that opens it; returns the panel.
StickerBookPanel& buildStickerBook(platform::Engine& e, platform::Vec3 at, float size);

}  // namespace scenes
