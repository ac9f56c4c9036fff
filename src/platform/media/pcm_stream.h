// A sound made while it plays (a video's sound track): a producer thread decodes ahead into a
// bounded ring of 16-bit stereo PCM at the device's rate, the audio callback takes from it. So a
// long track never sits whole in memory or on the disk, and nothing of it is decoded on the
// drawing thread. One writer and one reader, no lock between them: the audio callback never
// waits. A reader that finds the ring empty (the producer late) gets silence for the rest.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct MixerApi;

class PcmStream {
  public:
    // Holds up to `frames` stereo sample frames (ahead of what is heard).
    explicit PcmStream(std::size_t frames);
    PcmStream(const PcmStream&) = delete;
    PcmStream& operator=(const PcmStream&) = delete;

    // ---- the producer ----
    // Appends as many of the `frames` stereo frames as fit; returns how many did.
    std::size_t write(const std::int16_t* samples, std::size_t frames);
    std::size_t room() const;  // frames that fit now
    // No more samples will come (the end of the track, or it stopped decoding).
    void finish() { finished_.store(true, std::memory_order_release); }
    // The reader has gone (the ad closed): the producer stops.
    bool closed() const { return closed_.load(std::memory_order_acquire); }

    // ---- the reader ----
    // Up to `frames` stereo frames into `out`; returns how many were there. Never blocks.
    std::size_t read(std::int16_t* out, std::size_t frames);
    std::size_t available() const;  // frames ready to read
    // Finished and read to the end.
    bool drained() const { return finished_.load(std::memory_order_acquire) && available() == 0; }
    void close() { closed_.store(true, std::memory_order_release); }

    // Plays the stream on a mixer channel: a silent loop whose samples a channel effect
    // replaces with the stream's, so the channel's volume and pause apply as to any clip. The
    // effect holds the stream until the channel stops (halted, or faded out and halted).
    static bool play(const MixerApi* mix, int channel, std::shared_ptr<PcmStream> stream);

  private:
    std::vector<std::int16_t> ring_;              // capacity + 1 frames, two samples each
    std::size_t frames_;                          // ring size in frames
    std::atomic<std::size_t> head_{0}, tail_{0};  // frames: read at head, written at tail
    std::atomic<bool> finished_{false};
    std::atomic<bool> closed_{false};
};

}  // namespace platform
