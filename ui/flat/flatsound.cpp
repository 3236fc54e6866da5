#include "flatsound.h"

namespace {
std::function<void()> g_hook;
}

TFlatSound::TFlatSound(QObject *parent) : QObject(parent) {}
TFlatSound::~TFlatSound() = default;

void TFlatSound::setPlayHook(std::function<void()> hook) { g_hook = std::move(hook); }

void TFlatSound::Play()
{
    if (g_hook) {
        g_hook();
        return;
    }
}

bool TFlatSound::PlayWave(const QByteArray &) { return false; }

void PlayClick()
{
    TFlatSound sound;
    sound.Play();
}
