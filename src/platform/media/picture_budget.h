// The one budget of every picture from outside (the promotion panel's, ad pictures and
// banners): each is decoded straight to the size it is drawn at (never larger), and all of
// them together stay within images.outsideBudget bytes of pixels. A holder asks for the sizes
// to keep its pictures at, from the boxes they are drawn in on this window; when what the
// budget leaves beside the other holders' pictures is less than it asks for, all of its boxes
// shrink alike (none to nothing: a slot is never left empty for it) and the log says so, once
// per ask. A holder keeps each picture's file at the size the largest window on this display
// draws it at (largestBox, onDisk), so that when the window grows its pictures are decoded again
// from it, sharp (OutsidePicture); a window that shrinks keeps the larger pixels (hold).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/image_codec.h"

namespace platform {

class PictureBudget {
  public:
    // The sizes for pictures drawn in `boxes` (pixels; a 0 x 0 box stays 0 x 0, kept whole),
    // remembered as the holder's share until it asks again or releases it. `what` names the
    // holder in the log line ("promo", "ads").
    static std::vector<ImageSize> fit(const void* holder, const std::vector<ImageSize>& boxes,
                                      const std::string& what);
    static void release(const void* holder);
    // images.outsideBudget, bytes.
    static double budget();
    // Bytes of pixels held by every holder.
    static double held();
    // The drawn box of a picture of design size `design` world units on this window (the
    // camera's pixels per unit, times the display's density), at least 1 x 1.
    static ImageSize drawnBox(float designW, float designH);
    // The same box when the window fills the largest screen of this display (Screen::largest*),
    // never smaller than drawnBox.
    static ImageSize largestBox(float designW, float designH);
    // The sizes to keep files at for pictures whose largest boxes are `largest`: all alike
    // within half of cache.maxBytes as 4-byte pixels (a PNG is seldom larger), never below
    // `atLeast` (what is drawn now; 0 x 0 boxes stay 0 x 0).
    static std::vector<ImageSize> onDisk(const std::vector<ImageSize>& largest,
                                         const std::vector<ImageSize>& atLeast);
    // The holder holds `bytes` of pixels now: more than fit() gave when the window shrank and
    // it kept its larger pictures. Counted against the others until it asks again.
    static void hold(const void* holder, double bytes);
    // A holder that may keep more than it was last given (the window shrank) and can let the
    // rest go: `giveBack` is called (main thread, before the room is counted) when another
    // holder finds too little room; it lets go of what it can and says what it holds (hold).
    // Forgotten with release.
    static void canGiveBack(const void* holder, std::function<void()> giveBack);
};

}  // namespace platform
