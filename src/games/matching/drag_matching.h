// A loose shape piece of the matching board: the child drags it onto the shadow.
#pragma once

#include "games/drag/drag_piece.h"

namespace games {

class Matching;

class DragMatching : public DragPiece<DragMatching> {
  public:
    Matching* matching = nullptr;  // on "GameManager", found when the piece starts

    // Released: the activity judges where this piece lies.
    void release();
    void moved();
    void tapped();
    // Where this piece belongs when it is the answer (keys carry it there).
    const platform::SceneObject* dropPlace() const;

  protected:
    void onStart() override;
};

}  // namespace games
