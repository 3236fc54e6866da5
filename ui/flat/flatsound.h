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
    // sound device, or on any failure, returns at once and reports nothing; a
    // device that does not finish the click is waited for only a little
    // longer than the click lasts.
    void Play();

    // When set, Play calls the hook instead of the sound device (tests record
    // the order of clicks with it). An empty function restores the device.
    static void setPlayHook(std::function<void()> hook);

    // Plays a whole RIFF WAVE file (PCM) on the default ALSA device, blocking
    // until it has been drained. The device is driven from a worker thread:
    // when it has not finished within the sound's length and a margin, the
    // caller goes on and the worker is left to end by itself; while it has
    // not, every further sound is refused at once. Returns false on any
    // failure, a refusal or a device that ran late; nothing is printed.
    static bool PlayWave(const QByteArray &wave);
};

// Plays the click sound, as TFlatSound::Play does.
void PlayClick();
