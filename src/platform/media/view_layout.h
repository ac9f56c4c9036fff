// A component that places or sizes its object from the view (the window's shape) and its own
// object alone, with no game state: the renderer asks it to lay out a hidden part before making
// that part's rasters or textures ahead (Renderer::prepare, makeAhead), so they are made at the
// size the part is drawn when shown.
#pragma once

namespace platform {

class ViewLayout {
  public:
    virtual ~ViewLayout() = default;
    // Lays the object out for the view as it is now; called while the object may be hidden.
    virtual void layOut() = 0;
};

}  // namespace platform
