// SPDX-License-Identifier: MIT
#include "flatsound.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "flatresources.h"

namespace {

std::function<void()> &PlayHook()
{
    static std::function<void()> hook;
    return hook;
}

void SilentAlsaError(const char *, int, const char *, int, const char *, ...) {}

// How much longer than the sound itself a caller waits for the device to
// open, play and drain it. A sound server takes a few tenths of a second to
// start a stream and drain it, more on a busy machine.
constexpr std::chrono::milliseconds PlayMargin{1000};

struct WaveData {
    int channels = 0;
    unsigned rate = 0;
    int bitsPerSample = 0;
    const char *samples = nullptr;
    std::size_t bytes = 0;
};

std::uint32_t Le32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return u[0] | (u[1] << 8) | (u[2] << 16) | (std::uint32_t(u[3]) << 24);
}

std::uint16_t Le16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}

// Walks the RIFF chunks with every length checked against the buffer.
bool ParseWave(const QByteArray &wave, WaveData &out)
{
    const char *d = wave.constData();
    const std::size_t size = static_cast<std::size_t>(wave.size());
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false;
    std::size_t pos = 12;
    while (size - pos >= 8) {
        const char *chunk = d + pos;
        const std::size_t length = Le32(chunk + 4);
        const std::size_t available = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available)
                return false;
            if (Le16(chunk + 8) != 1) // PCM only
                return false;
            out.channels = Le16(chunk + 10);
            out.rate = Le32(chunk + 12);
            out.bitsPerSample = Le16(chunk + 22);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || length > available)
                return false;
            out.samples = chunk + 8;
            out.bytes = length;
            return out.channels > 0 && out.rate > 0
                && (out.bitsPerSample == 8 || out.bitsPerSample == 16);
        }
        if (length > available)
            return false;
        // The pad byte of an odd chunk may be missing at the very end.
        pos += 8 + length + ((length & 1) != 0 && length < available ? 1 : 0);
    }
    return false;
}

// Plays the parsed wave on the default device, blocking until it has been
// drained or the device has failed. wanted is asked once the device is
// ready: a sound nobody waits for any more is not played late.
bool PlayOnDevice(const WaveData &w, const std::function<bool()> &wanted)
{
    const int frameBytes = w.channels * (w.bitsPerSample / 8);
    const snd_pcm_uframes_t frames = w.bytes / static_cast<std::size_t>(frameBytes);
    if (frames == 0)
        return true;

    // ALSA prints its complaints to stderr unless told otherwise.
    snd_lib_error_set_handler(&SilentAlsaError);

    snd_pcm_t *pcm = nullptr;
    // Opened non-blocking so a busy device cannot hang the caller, then
    // switched to blocking writes so Play lasts as long as the sound.
    if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    bool ok = snd_pcm_nonblock(pcm, 0) == 0
        && snd_pcm_set_params(pcm, w.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE,
                              SND_PCM_ACCESS_RW_INTERLEAVED, static_cast<unsigned>(w.channels), w.rate,
                              1, 200000)
            == 0
        && wanted();
    const char *at = w.samples;
    snd_pcm_uframes_t left = frames;
    int stalls = 0;
    while (ok && left > 0) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, at, left);
        if (written < 0)
            written = snd_pcm_recover(pcm, static_cast<int>(written), 1) < 0 ? -1 : 0;
        if (written < 0 || (written == 0 && ++stalls > 8)) {
            ok = false;
            break;
        }
        at += written * frameBytes;
        left -= static_cast<snd_pcm_uframes_t>(written);
    }
    if (ok)
        ok = snd_pcm_drain(pcm) == 0;
    snd_pcm_close(pcm);
    return ok;
}

// One playback on a worker thread. The worker owns a share of it and touches
// nothing else of ours, so a caller that has stopped waiting, or a program
// that is ending, can leave a worker stuck in the sound library behind.
struct Playback {
    QByteArray wave; // the worker's own reference: WaveData points into it
    WaveData data;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool ok = false;
    bool abandoned = false; // the caller has stopped waiting
};

// The last playback started; kept (never destroyed, so no exit-time
// destructor races a worker) to refuse a new one while it is still stuck.
std::shared_ptr<Playback> &LastPlayback()
{
    static auto *last = new std::shared_ptr<Playback>;
    return *last;
}

bool Finished(Playback &p)
{
    std::lock_guard lock(p.mutex);
    return p.done;
}

} // namespace

TFlatSound::TFlatSound(QObject *parent) : QObject(parent) {}
TFlatSound::~TFlatSound() = default;

void TFlatSound::setPlayHook(std::function<void()> hook)
{
    PlayHook() = std::move(hook);
}

void TFlatSound::Play()
{
    if (PlayHook()) {
        PlayHook()();
        return;
    }
    PlayWave(ClickSoundWave());
}

bool TFlatSound::PlayWave(const QByteArray &wave)
{
    auto p = std::make_shared<Playback>();
    p->wave = wave;
    if (!ParseWave(p->wave, p->data))
        return false;
    // A device that kept the last sound without end keeps this one too.
    std::shared_ptr<Playback> &last = LastPlayback();
    if (last && !Finished(*last))
        return false;
    last = p;

    const int frameBytes = p->data.channels * (p->data.bitsPerSample / 8);
    const auto frames = static_cast<long long>(p->data.bytes / static_cast<std::size_t>(frameBytes));
    const auto length = std::chrono::microseconds(frames * 1000000 / p->data.rate);
    try {
        std::thread([p] {
            const bool ok = PlayOnDevice(p->data, [&p] {
                std::lock_guard lock(p->mutex);
                return !p->abandoned;
            });
            std::lock_guard lock(p->mutex);
            p->ok = ok;
            p->done = true;
            p->ended.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        last.reset();
        return false;
    }
    std::unique_lock lock(p->mutex);
    // Past this the device is taken as stuck and the sound as dropped; the
    // worker ends by itself whenever the device lets it go.
    if (!p->ended.wait_for(lock, length + PlayMargin, [&] { return p->done; })) {
        p->abandoned = true;
        return false;
    }
    return p->ok;
}

void PlayClick()
{
    TFlatSound sound;
    sound.Play();
}
