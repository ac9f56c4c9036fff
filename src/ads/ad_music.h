// The adapters' shared step before a full-screen ad: the music stops if it is switched on
// (the ad manager plays it again after the ad).
#pragma once

namespace ads {

void stopMusicForAd();

}  // namespace ads
