/*
 * Passes PCM from a producer thread to the audio callback through a lock-free ring. write() moves
 * only the tail and read() only the head, each publishing its index after copying. play() attaches
 * the stream to a mixer channel, where an effect overwrites a looping silent chunk with what
 * read() returns.
 */
#include "platform/media/pcm_stream.h"

#include <algorithm>
#include <cstring>

#include "platform/media/mixer_library.h"

namespace platform {

// One spare frame tells full from empty, as equal indices mean empty. Asking for 4 frames makes a
// ring of 5.
PcmStream::PcmStream(std::size_t frames)
    : ring_((std::max<std::size_t>(frames, 1) + 1) * 2),
      frames_(std::max<std::size_t>(frames, 1) + 1) {}

std::size_t PcmStream::available() const {
    std::size_t head = head_.load(std::memory_order_acquire);
    std::size_t tail = tail_.load(std::memory_order_acquire);
    // Adding the ring size first keeps the unsigned subtraction from wrapping: with 5 frames, head
    // 3 and tail 1, 3 are ready.
    return (tail + frames_ - head) % frames_;
}

std::size_t PcmStream::room() const {
    return frames_ - 1 - available();
}

std::size_t PcmStream::write(const std::int16_t* samples, std::size_t frames) {
    std::size_t n = std::min(frames, room());
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    for (std::size_t done = 0; done < n;) {
        // A copy stops at the ring's end and goes on from index 0, so it takes two runs at most.
        std::size_t run = std::min(n - done, frames_ - tail);
        std::memcpy(&ring_[tail * 2], samples + done * 2, run * 2 * sizeof(std::int16_t));
        done += run;
        tail = (tail + run) % frames_;
    }
    // The release store comes after the copies, so a reader that sees the new tail also sees its
    // samples.
    tail_.store(tail, std::memory_order_release);
    return n;
}

std::size_t PcmStream::read(std::int16_t* out, std::size_t frames) {
    std::size_t n = std::min(frames, available());
    std::size_t head = head_.load(std::memory_order_relaxed);
    for (std::size_t done = 0; done < n;) {
        std::size_t run = std::min(n - done, frames_ - head);
        std::memcpy(out + done * 2, &ring_[head * 2], run * 2 * sizeof(std::int16_t));
        done += run;
        head = (head + run) % frames_;
    }
    // Only now may the writer reuse these frames; moving the head earlier would let it overwrite
    // samples still being copied.
    head_.store(head, std::memory_order_release);
    return n;
}

namespace {

// The channel's effect: the channel's samples (of the silent loop) become the stream's, silence
// where the stream has nothing yet or any more.
void streamEffect(int, void* out, int len, void* arg) {
    PcmStream& stream = **static_cast<std::shared_ptr<PcmStream>*>(arg);
    auto* samples = static_cast<std::int16_t*>(out);
    const std::size_t frames = static_cast<std::size_t>(len) / (2 * sizeof(std::int16_t));
    std::size_t got = stream.read(samples, frames);
    std::memset(samples + got * 2, 0, (frames - got) * 2 * sizeof(std::int16_t));
}

void streamDone(int, void* arg) {
    delete static_cast<std::shared_ptr<PcmStream>*>(arg);
}

}  // namespace

bool PcmStream::play(const MixerApi* mix, int channel, std::shared_ptr<PcmStream> stream) {
    // A tenth of a second of silence, looped: never freed, shared by every stream.
    static std::vector<std::uint8_t> silence(4410 * 4, 0);
    static SoundChunk loop{
        0, silence.data(), static_cast<Uint32>(silence.size()), SDL_MIX_MAXVOLUME, {}};
    if (!mix || channel < 0 || !stream) return false;
    // The channel must be playing before the effect is registered, since SDL_mixer drops a
    // channel's effects when its sound ends or is replaced.
    if (mix->playChannel(channel, &loop, -1) < 0) return false;
    // The effect takes a raw pointer, so a shared_ptr on the heap keeps the stream alive until
    // streamDone() deletes it. If registering fails, it is deleted here instead.
    auto* held = new std::shared_ptr<PcmStream>(std::move(stream));
    if (mix->registerEffect(channel, streamEffect, streamDone, held) == 0) {
        delete held;
        mix->haltChannel(channel);
        return false;
    }
    return true;
}

}  // namespace platform
