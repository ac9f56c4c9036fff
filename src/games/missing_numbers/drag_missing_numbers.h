// A loose numeral piece of the missing-numbers board: the child drags it onto the empty box.
#pragma once

#include "games/drag/drag_piece.h"

namespace games {

class MissingNumbers;

class DragMissingNumbers : public DragPiece<DragMissingNumbers> {
  public:
    MissingNumbers* missingNumbers = nullptr;  // on "GameManager", found when the piece starts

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
