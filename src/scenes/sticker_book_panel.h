// The sticker book, opened over the screen it is called from (the main menu, the sticker
// scene): one place per sticker there is to collect, the ones the child has in colour (with
// how many, past one), the others as faint outlines waiting to be filled, and the newest one
// on a glowing star. The panel blocks touches to the screen below while it is open.
#pragma once

#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace scenes {

class StickerBookPanel : public platform::Behaviour<StickerBookPanel> {
  public:
    // Built by buildStickerBook: the place of each sticker (parallel to the names), its count
    // label, and the star behind the newest.
    std::vector<std::string> names;
    std::vector<platform::SceneObject*> places;
    std::vector<platform::SceneObject*> counts;
    platform::SceneObject* newestMark = nullptr;

    // Reads the book and shows it; close() hides it again.
    void open();
    void close();
    bool isOpen() const;
};

// Makes the hidden panel in the current scene and a button at `at` (world units, `size`
// across) that opens it; returns the panel.
StickerBookPanel& buildStickerBook(platform::Engine& e, platform::Vec3 at, float size);

}  // namespace scenes
