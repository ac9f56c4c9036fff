// Components that want to hear when a pooled object is taken into use or put back.
#pragma once

namespace audio {

class IRecyle {
  public:
    virtual ~IRecyle() = default;
    virtual void Restart() = 0;
    virtual void Shutdown() = 0;
};

}  // namespace audio
