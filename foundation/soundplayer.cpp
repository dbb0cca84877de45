/*
 * Plays one sound at a time on a separate thread. SoundPlayer copies the samples and queues a
 * request; SoundWorker, living on that thread, ends the current sound and starts the new one. Each
 * request carries its own semaphore, which the worker releases when the sound is over or cannot
 * play, and on which a waiting caller blocks.
 */
#include "foundation/soundplayer.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QSemaphore>
#include <QThread>

namespace foundation {

namespace {

// A waiting sound gives up this long after its own length.
constexpr int WaitMarginMs = 500;

QAudioFormat formatOf(const core::WaveSound& sound) {
    QAudioFormat format;
    format.setSampleRate(sound.sampleRate);
    format.setChannelCount(sound.channels);
    format.setSampleFormat(sound.bitsPerSample == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

int lengthMs(const core::WaveSound& sound) {
    // This is the divisor below, so rate and channels must not be 0 and a sample needs at least 8
    // bits. At 22050 Hz, mono, 16 bits it is 44100, and 5512 bytes last 124 ms.
    const auto bytesPerSecond =
        static_cast<long long>(sound.sampleRate) * sound.channels * (sound.bitsPerSample / 8);
    return static_cast<int>(static_cast<long long>(sound.samples.size()) * 1000 / bytesPerSecond);
}

} // namespace

// Lives on the output thread and owns the sink there; `finished` is released when the sound it was
// given ends, is stopped by the next one, or cannot play.
class SoundWorker : public QObject {
public:
    void play(QAudioDevice device, QByteArray samples, QAudioFormat format,
              std::shared_ptr<QSemaphore> finished) {
        stop();
        m_finished = std::move(finished);
        if (device.isNull() || !device.isFormatSupported(format)) {
            // m_finished already belongs to the new request, so this releases its caller at once
            // instead of leaving it to time out.
            stop();
            return;
        }
        m_buffer.close();
        m_buffer.setData(samples);
        m_buffer.open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, format);
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // The sink is the sender here: it is deleted once its signal has returned.
            if (state == QAudio::IdleState || state == QAudio::StoppedState) stop(true);
        });
        m_sink->start(&m_buffer);
    }

    ~SoundWorker() override { stop(false); }

private:
    void stop(bool insideSinkSignal = false) {
        if (m_sink) {
            // Disconnected first, because stopping the sink changes its state and would otherwise
            // call stop again from within.
            m_sink->disconnect(this);
            m_sink->stop();
            if (insideSinkSignal)
                m_sink.release()->deleteLater();
            else
                m_sink.reset();
        }
        if (m_finished) {
            m_finished->release();
            m_finished.reset();
        }
    }

    std::unique_ptr<QAudioSink> m_sink;
    QBuffer m_buffer;
    std::shared_ptr<QSemaphore> m_finished;
};

SoundPlayer::SoundPlayer() {
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("sound output"));
    m_worker = new SoundWorker;
    m_worker->moveToThread(m_thread);
    // The worker is deleted on its own thread as that thread finishes, so the sink is also
    // destroyed where it was made.
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
}

SoundPlayer::~SoundPlayer() {
    m_thread->quit();
    // A QThread must not be destroyed while it is still running.
    m_thread->wait();
    delete m_thread;
}

bool SoundPlayer::outputAvailable() {
    return !QMediaDevices::defaultAudioOutput().isNull();
}

void SoundPlayer::play(const core::WaveSound& sound, bool wait) {
    if (sound.samples.empty()) return;
    auto finished = std::make_shared<QSemaphore>();
    // Copies the bytes, since without waiting the caller may discard the sound before the queued
    // call runs.
    QByteArray samples(sound.samples.data(), static_cast<qsizetype>(sound.samples.size()));
    const QAudioFormat format = formatOf(sound);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    QMetaObject::invokeMethod(
        m_worker,
        [worker = m_worker, device, samples, format, finished] {
            worker->play(device, samples, format, finished);
        },
        Qt::QueuedConnection);
    // After a timeout the worker's shared pointer still keeps the semaphore alive for its later
    // release.
    if (wait) finished->tryAcquire(1, lengthMs(sound) + WaitMarginMs);
}

} // namespace foundation
