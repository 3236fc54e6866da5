// SPDX-License-Identifier: MIT
// The click sound, played once and synchronously through ALSA.
#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class TFlatSound : public QObject {
    Q_OBJECT
public:
    explicit TFlatSound(QObject *parent = nullptr);
    ~TFlatSound() override;

    // Plays the embedded click once and returns when it has ended. Without a
    // sound device, or on any failure, returns at once and reports nothing.
    void Play();

    // When set, Play calls the hook instead of the sound device (tests record
    // the order of clicks with it). An empty function restores the device.
    static void setPlayHook(std::function<void()> hook);

    // Plays a whole RIFF WAVE file (PCM) on the default ALSA device, blocking
    // until it has been drained. Returns false on any failure; nothing is
    // printed.
    static bool PlayWave(const QByteArray &wave);
};

// Plays the click sound, as TFlatSound::Play does.
void PlayClick();
