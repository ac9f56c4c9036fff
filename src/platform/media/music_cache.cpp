/*
 * Stores decoded music as raw samples followed by a trailer, and reads them back by frame number.
 * build() decodes a source into a file whose name carries the hash of its contents; open()
 * computes that hash again, so a changed source finds no file, and checks the trailer before it
 * returns an object that owns the descriptor. The folder and the set of failed sources sit behind
 * one mutex, held for short copies and lookups but not while hashing or decoding. Until
 * setFolder() has given a folder, build() and open() return at once.
 */
#include "platform/media/music_cache.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "platform/media/audio_device.h"
#include "platform/media/sound_decoder.h"
#include "platform/services/atomic_file.h"
#include "platform/services/cache_budget.h"
#include "platform/services/data_folder.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

constexpr int kFrameBytes = AudioDevice::kChannels * AudioDevice::kBytesPerSample;
constexpr char kMagic[8] = {'L', 'P', 'M', 'U', 'S', 'I', 'C', '1'};

// At the end of the file, after the samples (their count is known only once decoded), so a
// frame is read at frame * kFrameBytes. A file cut short or from another build fails the size
// or the fields.
struct Trailer {
    char magic[8];
    std::uint64_t hash;  // of the source's contents
    std::uint64_t frames;
    std::uint32_t rate;
    std::uint16_t channels;
    std::uint16_t bits;
};
// Written and read back as raw memory, so there must be no padding: 8 + 8 + 8 + 4 + 2 + 2 = 32. A
// new layout needs a new kMagic too, or old files could be misread.
static_assert(sizeof(Trailer) == 32);

struct State {
    std::mutex m;
    fs::path folder;
    std::set<fs::path> failed;  // sources whose file could not be made in this run
};
State& state() {
    static State s;
    return s;
}

fs::path folder() {
    std::lock_guard<std::mutex> lock(state().m);
    return state().folder;
}

// FNV-1a over the source's bytes; 0 when it cannot be read.
std::uint64_t contentHash(const fs::path& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) return 0;
    std::uint64_t h = 1469598103934665603ull;
    char buffer[16384];
    // The last, short read fails but still delivers bytes, so gcount() keeps the loop going for
    // them: 20000 bytes are hashed as 16384 and then 3616.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i)
            h = (h ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
        if (!in) break;
    }
    // 0 is kept to mean "cannot be read", so contents that really hash to 0 get 1.
    return h == 0 ? 1 : h;
}

// The part of the name after the hash: the samples' format.
std::string formatSuffix() {
    return std::string(".s16") + (SDL_BYTEORDER == SDL_BIG_ENDIAN ? "be-" : "le-") +
           std::to_string(AudioDevice::kFrequency) + "-" + std::to_string(AudioDevice::kChannels) +
           ".pcm";
}

fs::path nameFor(const fs::path& dir, const fs::path& source, std::uint64_t hash) {
    char hex[17];
    // Padded to 16 digits whatever the value; removeStale() counts on that fixed length.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return dir / (source.stem().string() + "-" + hex + formatSuffix());
}

// Files of earlier contents of the same source: of no use any more.
void removeStale(const fs::path& dir, const fs::path& source, const fs::path& keep) {
    const std::string prefix = source.stem().string() + "-", suffix = formatSuffix();
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        // The exact length protects other sources whose names begin alike: for "theme", a file of
        // "theme-night" also starts with "theme-" but is 6 characters too long.
        if (e.path() == keep || name.size() != prefix.size() + 16 + suffix.size() ||
            !name.starts_with(prefix) || !name.ends_with(suffix))
            continue;
        std::error_code err;
        fs::remove(e.path(), err);
    }
}

void remember(const fs::path& source) {
    std::lock_guard<std::mutex> lock(state().m);
    state().failed.insert(source);
}

// The folder counts with the game's other caches when it is in the data folder (it always is
// but in tests).
void keepWithinBudget(const fs::path& dir) {
    // A folder outside the data folder gives a path starting with "..", and one that cannot be
    // related gives an empty path; neither triggers a trim.
    const fs::path rel = dir.lexically_relative(DataFolder::path());
    if (!rel.empty() && *rel.begin() != "..") CacheBudget::trim();
}

}  // namespace

void MusicCache::setFolder(const fs::path& dir) {
    std::lock_guard<std::mutex> lock(state().m);
    state().folder = dir;
    // Earlier failures may have been the old folder's, so each source gets another try.
    state().failed.clear();
}

bool MusicCache::enabled() {
    return !folder().empty();
}

fs::path MusicCache::fileFor(const fs::path& source) {
    const fs::path dir = folder();
    if (dir.empty()) return {};
    const std::uint64_t hash = contentHash(source);
    return hash == 0 ? fs::path() : nameFor(dir, source, hash);
}

std::unique_ptr<MusicCache> MusicCache::open(const fs::path& source) {
    const fs::path dir = folder();
    if (dir.empty()) return nullptr;
    const std::uint64_t hash = contentHash(source);
    if (hash == 0) return nullptr;
    const fs::path file = nameFor(dir, source, hash);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    Trailer t{};
    // The size is tested first so that the trailer's offset cannot be negative. The last test ties
    // the length to the frame count: at 4 bytes a frame, 1000 frames must make exactly 4032 bytes.
    const bool whole = ::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(sizeof t) &&
                       ::pread(fd, &t, sizeof t, st.st_size - static_cast<off_t>(sizeof t)) ==
                           static_cast<ssize_t>(sizeof t) &&
                       std::memcmp(t.magic, kMagic, sizeof kMagic) == 0 && t.hash == hash &&
                       t.rate == static_cast<std::uint32_t>(AudioDevice::kFrequency) &&
                       t.channels == AudioDevice::kChannels &&
                       t.bits == 8 * AudioDevice::kBytesPerSample && t.frames > 0 &&
                       static_cast<std::uint64_t>(st.st_size) == t.frames * kFrameBytes + sizeof t;
    if (!whole) {
        ::close(fd);
        Log::info("music cache: " + file.filename().string() + " is damaged, decoded again");
        std::error_code ec;
        fs::remove(file, ec);
        return nullptr;
    }
    // Used now: the budget removes the oldest caches first.
    ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
    // The descriptor now belongs to the object, whose destructor closes it.
    return std::unique_ptr<MusicCache>(new MusicCache(fd, static_cast<std::int64_t>(t.frames)));
}

bool MusicCache::build(const fs::path& source) {
    const fs::path dir = folder();
    if (dir.empty()) return false;
    {
        // Released at the end of this block: remember() takes the same mutex, which is not
        // recursive.
        std::lock_guard<std::mutex> lock(state().m);
        if (state().failed.count(source)) return false;
    }
    const std::uint64_t hash = contentHash(source);
    std::string why;
    auto decoder = hash ? SoundDecoder::open(source, why) : nullptr;
    if (!decoder) {
        remember(source);
        return false;
    }
    // An estimate from the decoder's length, with one frame added against rounding down: at 48000
    // Hz, 2.5 s would count as 120001 frames.
    const auto bytes =
        static_cast<std::uintmax_t>(decoder->seconds() * AudioDevice::kFrequency + 1) * kFrameBytes;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !CacheBudget::roomFor(bytes)) {
        Log::info("music cache: " + source.filename().string() +
                  " not kept, it is decoded as it "
                  "plays");
        remember(source);
        return false;
    }
    const fs::path file = nameFor(dir, source, hash);
    bool damaged = false;
    const bool written = AtomicFile::writeInPieces(
        file,
        [&](const AtomicFile::Put& put) {
            std::int16_t samples[2 * 8192];
            std::uint64_t frames = 0;
            for (;;) {
                const long n = decoder->read(samples, 8192);
                // Sets the flag and returns false in one go, which gives up the write; the flag
                // then keeps the "not kept" line below out of the log.
                if (n < 0) return !(damaged = true);
                if (n == 0) break;
                if (!put({reinterpret_cast<const char*>(samples),
                          static_cast<std::size_t>(n) * kFrameBytes}))
                    return false;
                frames += static_cast<std::uint64_t>(n);
            }
            Trailer t{};
            std::memcpy(t.magic, kMagic, sizeof kMagic);
            t.hash = hash;
            t.frames = frames;
            t.rate = AudioDevice::kFrequency;
            t.channels = AudioDevice::kChannels;
            t.bits = 8 * AudioDevice::kBytesPerSample;
            // A source that decodes to no frames counts as a failure, since open() would refuse
            // its file.
            return frames > 0 && put({reinterpret_cast<const char*>(&t), sizeof t});
        },
        false);
    if (!written) {
        if (!damaged) Log::info("music cache: " + source.filename().string() + " not kept");
        remember(source);
        return false;
    }
    // Done only once the new file is written, and before the budget is looked at, so outdated
    // copies no longer take up room in it.
    removeStale(dir, source, file);
    keepWithinBudget(dir);
    return true;
}

MusicCache::~MusicCache() {
    ::close(fd_);
}

long MusicCache::read(std::int64_t frame, std::int16_t* out, long count) const {
    if (frame < 0 || count <= 0) return 0;
    // Stops at the last frame so the trailer is never returned as sound: with 1000 frames, asking
    // for 200 from 900 gives 100.
    const std::int64_t n = std::min<std::int64_t>(count, frames_ - frame);
    if (n <= 0) return 0;
    auto* dst = reinterpret_cast<char*>(out);
    std::size_t want = static_cast<std::size_t>(n) * kFrameBytes, got = 0;
    // pread may deliver less than asked, so it goes on from where it stopped; an interrupted call
    // is simply repeated.
    while (got < want) {
        const ssize_t r =
            ::pread(fd_, dst + got, want - got,
                    static_cast<off_t>(frame * kFrameBytes + static_cast<std::int64_t>(got)));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return -1;  // the file shrank or the disk failed
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long>(n);
}

}  // namespace platform
