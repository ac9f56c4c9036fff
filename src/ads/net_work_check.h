// The connectivity check: once per start it downloads the probe address
// (setting net.probe) and tells the ad manager over the bus whether that worked
// (OnNetWorkCheck, true or false). Only the outcome counts; the page is not read. With
// net.offline set the download fails at once without a request, so the answer is false.
#pragma once

#include "platform/core/engine.h"

namespace ads {

class NetWorkCheck : public platform::Behaviour<NetWorkCheck> {
  protected:
    void onStart() override;

  private:
    platform::Routine checkInternetConnection();
};

}  // namespace ads
