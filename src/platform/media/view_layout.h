// A component that places or sizes its object from the view alone (the window's shape), with
// no game state: the renderer asks it to lay out a hidden part before making that part's
// rasters ahead (Renderer::prepare), so they are made at the size the part is drawn when shown.
#pragma once

namespace platform {

class ViewLayout {
  public:
    virtual ~ViewLayout() = default;
    // Lays the object out for the view as it is now; called while the object may be hidden.
    virtual void layOut() = 0;
};

}  // namespace platform
