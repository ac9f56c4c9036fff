// Fits the game to any window shape. The camera shows at least the whole 1024x768 design
// screen (10.24 x 7.68 units): on a wider window more width, on a taller one more height, so
// every piece keeps its shape and stays on screen and touchable. The scaler's own object (a
// background made for the design screen) is scaled evenly to cover what the camera shows: cut
// at two edges on any other shape, never stretched. Each frame, so a resized or rotated window
// is followed in the next frame. One scaler per scene: a second one destroys its own object.
#pragma once

#include "platform/core/engine.h"
#include "platform/media/camera.h"

namespace ui {

class ScreenScaler : public platform::Behaviour<ScreenScaler> {
  public:
    // The live scaler of the scene, or nullptr.
    static ScreenScaler* Instance();

    int screenWidth = 0;
    int screenHeight = 0;
    int originalWidth = 1024;
    int originalHeight = 768;
    float widthRatio = 1;           // screenWidth / originalWidth
    float heightRatio = 1;          // screenHeight / originalHeight
    platform::Camera* c = nullptr;  // the main camera, taken at start

    float provideWidthRatio() const { return widthRatio; }
    float provideHeightRatio() const { return heightRatio; }

    // The camera's half height for a window: the design screen's 3.84, or more on a window
    // narrower than 4:3 so the design width still fits.
    static float orthographicSizeFor(int width, int height);
    // The even scale that makes a design-size picture cover the view of that window.
    static float coverScaleFor(int width, int height);

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void readScreen();
};

}  // namespace ui
