// The pieces the ad layer's parts (AdLayer, AdBannerStrip) are made of: a picture placed by
// their layout, the "Test ad" mark of test creatives, and placing a piece.
#pragma once

#include <memory>

#include "platform/core/math.h"

namespace platform {

class Image;
class SceneObject;
class Sprite;
class Text;

namespace ad_parts {

// A picture under `parent`, placed by its layout: the sprite kept in its aspect, or stretched
// over the piece (a backdrop).
Image& picture(SceneObject& parent, const char* name, std::shared_ptr<Sprite> sprite, Color color,
               int sorting, bool keepAspect);
// The "Test ad" mark: white on a dark outline, so it reads on any ad, placed by its top left in
// a box of `box`.
Text& testMark(SceneObject& parent, const char* name, float size, Vec2 box, int sorting);
// A piece to `center`, its layout box (and collider, if it has one) to `size`.
void place(SceneObject* o, Vec2 center, Vec2 size);

}  // namespace ad_parts
}  // namespace platform
