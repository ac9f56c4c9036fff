// The sound device's side of a voice that speaks clip after clip: joins with no gap, and cuts
// without a click.
//
// Joins. The game decides in frames (1/30 s), the device mixes in buffers of 1024 samples: a
// clip started from a routine's wait starts up to a frame late, and on a buffer boundary. So
// the clip that is to follow is queued on the mixer channel of the clip before it
// (AudioSource::queue). When that clip's last sample has been mixed, the mixer calls its
// channel-finished callback on the audio thread, inside the mix; the callback starts the queued
// chunk on the same channel, and the mixer goes on mixing it in the same buffer. The next clip
// starts on the very next sample, whatever the frame rate, the buffer size or when the routine
// gets round to it; the routine's play() then only finds the clip already on its way (holds).
//
// Cuts. A channel that must stop while it still sounds (stop(), or a new clip on a source that
// is speaking) is faded out over kFadeMs by a channel effect and halted a little later by the
// mixer itself; the source's new clip plays on a second channel meanwhile.
//
// Threads: queue, holds, started, clear and fadeOut are called on the main thread, the callback
// runs on the audio thread (or on the main thread inside a halt). The queue is read and written
// under a spin lock that is never held across a mixer call; the mixer's own lock keeps the
// callback and the main thread's mixer calls apart.
#pragma once

namespace platform {

struct SoundChunk;

struct MixerApi;

class ChannelChain {
  public:
    // Hooks the callback into a newly opened mixer.
    static void install(const MixerApi* mix);
    // `next` starts on `channel` the sample after the chunk it plays now (or the last one
    // queued) ends; up to four in a row.
    static void queue(int channel, SoundChunk* next);
    // Whether `chunk` is on its way on `channel`: still queued, or started from the queue since
    // the game last started a chunk there (sounding, or already heard).
    static bool holds(int channel, SoundChunk* chunk);
    // The main thread started `chunk` on `channel` itself.
    static void started(int channel, SoundChunk* chunk);
    // Drops what is queued on `channel` (before the main thread halts or replays it).
    static void clear(int channel);
    // `chunk` is about to be freed: no channel queues or remembers it any more (a new chunk at
    // its address must not pass for it).
    static void forget(SoundChunk* chunk);
    // Fades out what `channel` plays over kFadeMs, then the mixer halts it.
    static void fadeOut(int channel);
    static constexpr int kFadeMs = 5;
    static constexpr int kHaltAfterMs = 60;  // several buffers: the fade has been mixed by then
    static constexpr int kMaxChannels = 256;
};

}  // namespace platform
