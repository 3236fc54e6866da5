// SPDX-License-Identifier: MIT
#include "flatsound.h"

#include <alsa/asoundlib.h>

#include <cstdint>
#include <cstring>

#include "flatresources.h"

namespace {

std::function<void()> &PlayHook()
{
    static std::function<void()> hook;
    return hook;
}

void SilentAlsaError(const char *, int, const char *, int, const char *, ...) {}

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
    WaveData w;
    if (!ParseWave(wave, w))
        return false;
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
            == 0;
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

void PlayClick()
{
    TFlatSound sound;
    sound.Play();
}
