/*
 * Decodes a picture chunk by chunk through the GI functions and paints it, optionally with a
 * reveal by RunEffect. Loading fills `m_context`: a single picture is decoded within
 * LoadFromStream, while with fMultiImage the timer decodes one chunk a tick. The decoder reports
 * back through EventCallback, which counts images, sets frame delays and asks for repaints;
 * PaintImage then draws the picture or queues RunTransition. Both row painting and reveals let
 * window messages run in the middle of the work, so the state flags decide what a nested paint or
 * tick may do.
 */
#include "controls/gfimage.h"

#include "controls/effects.h"
#include "platform/pump.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <random>

using namespace platform;

// Shared by all controls; 0 means that the palette of GIGetFixedPalette is used instead.
int TGFimage::SharedPalette = 0;

TGFimage::TGFimage(QWidget* AOwner) : QWidget(AOwner) {
    resize(100, 100);
    m_decodeTimer = new QTimer(this);
    m_decodeTimer->setInterval(DecodeInterval);
    connect(m_decodeTimer, &QTimer::timeout, this, [this] { DecodeTimerTick(); });
}

// An active timer means an animation is still being decoded, so decoding is stopped before the
// context is destroyed.
TGFimage::~TGFimage() {
    if (m_decodeTimer->isActive()) {
        GIStopDecode(&m_context, 0);
        m_decodeTimer->stop();
    }
    if (m_imageCreated) GIDestroy(&m_context);
}

// ---- Loading -----------------------------------------------------------------------------------

void TGFimage::CloseImage() {
    // `m_imageCreated` tells whether the context exists, so clearing it here keeps GIDestroy from
    // running twice. The timer is left alone: a tick that finds no image ends the animation
    // itself. Clearing the pending flag turns an already queued RunTransition into a no-op.
    if (m_imageCreated) {
        GIDestroy(&m_context);
        m_imageCreated = false;
    }
    m_transitionRunning = false;
    m_transitionPending = false;
    update();
}

// The old picture is closed before the new file is examined, so a failed load leaves the control
// empty.
bool TGFimage::LoadFromFile(const std::string& FileName) {
    CloseImage();
    TGIFileInfo info;
    if (!QFileInfo::exists(QString::fromStdString(FileName)) || !GIGetFileInfo(info, FileName)) return false;
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::ReadOnly)) return false;
    if (info.ImageType == GiTypeNone) return false;
    return LoadFromStream(file, info.ImageType, file.size());
}

// Replaces the context with a new one set up from the current flags, and starts both counters at
// 0. Decoding does not begin here: the callers follow with GIStartDecode.
bool TGFimage::StartDecoder(int ImageType) {
    if (m_imageCreated) GIDestroy(&m_context);
    m_imageCreated = false;
    if (GICreate(&m_context, ImageType) != &m_context) return false;
    m_context.Owner = this;
    m_context.EventCallback = EventCallback;
    m_context.SecondCallback = NoEvent;
    m_context.DecodePalette =
        (m_flags & fFixedPalette) ? (SharedPalette ? SharedPalette : GIGetFixedPalette()) : 0;
    m_context.SeveralImages = (m_flags & fMultiImage) ? -1 : 0;
    m_context.TransparentFlag = (m_flags & fTransparent) ? -1 : 0;
    m_imagesCompleted = 0;
    m_rowsCounter = 0;
    m_imageCreated = true;
    return true;
}

void TGFimage::StopTimer() {
    m_decodeTimer->stop();
}

void TGFimage::FreeBuffer() {
    // Clearing a string keeps its capacity; the second call asks for the memory back.
    m_chunkBuffer.clear();
    m_chunkBuffer.shrink_to_fit();
}

// True means that decoding has begun, not that the data proved readable. An animation has not
// shown anything yet when this returns.
bool TGFimage::LoadFromStream(QIODevice& Stream, int ImageType, qint64 Size) {
    StopTimer();
    CloseImage();
    if (!StartDecoder(ImageType)) return false;
    GIStartDecode(&m_context);
    m_chunkBuffer.assign(ChunkSize, '\0');

    if (!(m_flags & fMultiImage)) {
        for (;;) {
            const qint64 count = Stream.read(m_chunkBuffer.data(), ChunkSize);
            // The end of the stream and a read error both end the loop, and the decoder finishes
            // with what it received.
            if (count <= 0) break;
            GIDataDecode(&m_context, m_chunkBuffer.data(), static_cast<int>(count));
            PumpMessages();
            // The control may have been given another picture while the messages ran.
            if (!m_imageCreated) return true;
        }
        GIFinishDecode(&m_context);
        GIStopDecode(&m_context, 0);
        FreeBuffer();
        update();
        return true;
    }

    // An animation is read by the timer from a copy of its bytes.
    m_pictureData.clear();
    // The copy holds at most GiMaxDataBytes + 1 bytes, whatever Size says, and a negative Size
    // gives an empty one. It is then cut to the bytes really read, a failed read counting as 0.
    m_pictureData.resize(
        static_cast<std::size_t>(std::max<qint64>(0, std::min<qint64>(Size, GiMaxDataBytes + 1))));
    const qint64 copied = Stream.read(m_pictureData.data(), static_cast<qint64>(m_pictureData.size()));
    m_pictureData.resize(static_cast<std::size_t>(std::max<qint64>(0, copied)));
    m_pictureReadPos = 0;
    m_hasPictureData = true;
    m_decodeTimer->start(DecodeInterval);
    return true;
}

void TGFimage::DecodeTimerTick() {
    // Row painting pumps messages from inside GIDataDecode, so the timer can fire while a chunk is
    // still being decoded; that nested tick must not enter the decoder.
    if (m_busy) return;
    if (m_delayTicks > 0) {
        --m_delayTicks;
        return;
    }
    m_busy = true;
    // Gives the next chunk, the last one being shorter; 0 marks the end of the data.
    const auto readChunk = [this] {
        if (!m_hasPictureData) return std::size_t{0};
        const std::size_t count = std::min<std::size_t>(ChunkSize, m_pictureData.size() - m_pictureReadPos);
        m_chunkBuffer.assign(m_pictureData, m_pictureReadPos, count);
        m_pictureReadPos += count;
        return count;
    };
    std::size_t count = readChunk();
    // At least one completed image is required, otherwise data without a single frame would be
    // restarted endlessly.
    if (count == 0 && m_imagesCompleted > 0 && m_loopAnimations && m_imageCreated) {
        // The animation starts over.
        const int type = m_context.ImageType;
        GIFinishDecode(&m_context);
        GIStopDecode(&m_context, 0);
        m_pictureReadPos = 0;
        count = readChunk();
        // The last frame stays on show until the first one is decoded again.
        QImage shown = m_context.Picture;
        // StartDecoder destroys the old context, which is why the type and the picture were taken
        // out of it first. If it fails, `m_imageCreated` is false and the branch below ends the
        // animation.
        if (StartDecoder(type)) {
            GIStartDecode(&m_context);
            m_context.Picture = std::move(shown);
        }
    }
    if (count == 0 || !m_imageCreated) {
        if (m_imageCreated) {
            GIFinishDecode(&m_context);
            GIStopDecode(&m_context, 0);
        }
        m_pictureData.clear();
        m_hasPictureData = false;
        StopTimer();
        FreeBuffer();
        update();
    } else {
        GIDataDecode(&m_context, m_chunkBuffer.data(), static_cast<int>(count));
        // The context is kept, so its picture can still be painted.
        if (m_context.Failed) {
            // Unreadable or refused data: the animation ends with what it showed.
            GIStopDecode(&m_context, 0);
            m_pictureData.clear();
            m_hasPictureData = false;
            StopTimer();
            FreeBuffer();
        }
    }
    m_busy = false;
}

int TGFimage::NoEvent(TGIContext*, int, int) {
    return 0;
}

int TGFimage::EventCallback(TGIContext* Context, int Event, int) {
    auto* control = static_cast<TGFimage*>(Context->Owner);
    // Events of a context that is not the control's own are ignored.
    if (!control || Context != &control->m_context) return 0;
    switch (Event) {
    case GiEventRows:
        if (control->m_flags & fRowPaint) {
            // With `m_rowsPerRowPaint` at 8, every eighth row event paints. The repaint is
            // immediate, and `m_rowPaint` is set only around it, so that PaintImage draws the
            // unfinished picture without choosing an effect.
            if (++control->m_rowsCounter >= control->m_rowsPerRowPaint) {
                control->m_rowPaint = true;
                control->repaint();
                control->m_rowPaint = false;
                control->m_rowsCounter = 0;
                PumpMessages();
            }
        }
        break;
    case GiEventDelay:
        // Rounded up to whole ticks: a delay one longer than DecodeInterval gives 2, so two ticks
        // pass idle and the third decodes again.
        control->m_delayTicks = (Context->FrameDelay + DecodeInterval - 1) / DecodeInterval;
        break;
    case GiEventImageComplete:
        ++control->m_imagesCompleted;
        // One chunk may complete several frames; an immediate repaint shows each of them, where
        // update() would merge them.
        if (control->m_flags & fMultiImage) control->repaint();
        break;
    default:
        break;
    }
    return 0;
}

// ---- Properties ---------------------------------------------------------------------------------

void TGFimage::setFlags(TGIFlags Flags) {
    m_flags = Flags;
    // The decoder gets its flags in StartDecoder, so a picture from a file is loaded anew for them
    // to take effect.
    if (m_imageCreated && !m_picture.empty()) LoadFromFile(m_picture);
}

void TGFimage::setPicture(const std::string& FileName) {
    if (FileName.empty()) {
        StopTimer();
        CloseImage();
        m_pictureData.clear();
        m_hasPictureData = false;
        m_picture.clear();
        return;
    }
    // Without data, a timer still running from the last animation finds nothing to read and stops,
    // even if the load below fails.
    m_pictureData.clear();
    m_hasPictureData = false;
    if (LoadFromFile(FileName)) m_picture = FileName;
}

void TGFimage::setAutoSize(bool AutoSize) {
    m_autoSize = AutoSize;
    if (m_autoSize && m_imageCreated && m_context.Width > 0) resize(m_context.Width, m_context.Height);
}

void TGFimage::setCenter(bool Center) {
    m_center = Center;
    if (m_imageCreated) update();
}

int TGFimage::GetPalette() const {
    if (m_flags & fFixedPalette) return SharedPalette ? SharedPalette : GIGetFixedPalette();
    return m_context.ImagePalette;
}

// ---- Painting -----------------------------------------------------------------------------------

std::uint8_t TGFimage::EffectToUse() {
    // Only the first frame of an animation is revealed; the frames after it are drawn as they come.
    if (m_imagesCompleted > 1) {
        m_effect = 0;
        return 0;
    }
    if (RandomEffect) {
        m_previousEffect = m_effect;
        static std::mt19937 generator(
            static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::uniform_int_distribution<int> draw(0, RandomEffectMax);
        // The number of draws is limited because a range holding only the previous effect would
        // never give another.
        int draws = 0;
        do {
            m_effect = static_cast<std::uint8_t>(draw(generator));
        } while (m_effect == m_previousEffect && ++draws < RandomDraws);
    }
    return m_effect;
}

// A picture 60 wide in a control 100 wide starts at 20; one 140 wide starts at -20 and loses the
// same on both sides.
QPoint TGFimage::ImagePosition() const {
    if (!m_center) return {0, 0};
    return {(width() - m_context.Width) / 2, (height() - m_context.Height) / 2};
}

void TGFimage::PaintImage(QPainter& painter) {
    if (!m_imageCreated) return;
    // During a reveal each paint shows the buffer as far as it has been filled, including the
    // repaints RunTransition asks for.
    if (m_transitionRunning) {
        painter.drawImage(0, 0, m_transition);
        return;
    }
    if (m_rowPaint) {
        GIPaint(&m_context, painter, 0, 0, 0, -1);
        return;
    }
    const QPoint at = ImagePosition();
    // Decided before an effect is chosen, so a background picture is never revealed.
    if (m_flags & fBackground) {
        GIPaintBackground(&m_context, painter, rect(), 0, 0);
        return;
    }
    // Nothing is drawn while a reveal is queued, or the whole picture would be seen before it.
    if (m_transitionPending) return;
    const std::uint8_t effect = EffectToUse();
    if (effect == 0 || m_context.Picture.isNull()) {
        GIPaint(&m_context, painter, at.x(), at.y(), 0, 0);
        return;
    }
    // The reveal lets the window messages run, which a paint handler must not: it runs right after.
    m_transitionEffect = effect;
    // A fixed effect is used up here: the paint after the reveal finds 0 and draws the picture
    // directly.
    m_effect = 0;
    m_transitionPending = true;
    QTimer::singleShot(0, this, [this] { RunTransition(); });
}

void TGFimage::RunTransition() {
    if (!m_transitionPending || !m_imageCreated) return;
    m_transitionPending = false;
    // This copy keeps the picture available to the reveal even if the context gets another one
    // while messages run.
    const QImage source = m_context.Picture;
    m_transition = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_transition.fill(Qt::transparent);
    m_transitionRunning = true;
    ++m_transitionsRun;
    // The reveal is drawn at the control's top-left corner, whatever Center says.
    QPointer<TGFimage> self(this);
    RunEffect(m_transitionEffect, source, m_transition, m_effectBoxWidth, [self](const QRect& changed) {
        if (self) self->repaint(changed);
    });
    if (!self) return;
    m_transitionRunning = false;
    update();
}

// Renders the current state off screen. It bypasses EffectToUse, so it neither starts a reveal nor
// uses up the effect.
QImage TGFimage::Shown() {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (m_imageCreated) {
        if (m_transitionRunning)
            painter.drawImage(0, 0, m_transition);
        else {
            const QPoint at = ImagePosition();
            if (m_flags & fBackground)
                GIPaintBackground(&m_context, painter, rect(), 0, 0);
            else
                GIPaint(&m_context, painter, at.x(), at.y(), 0, 0);
        }
    }
    return image;
}

void TGFimage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintImage(painter);
}

// A button released outside the control, after dragging off it, is no click.
void TGFimage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
}

// Qt also sends a release after the double click, so OnClick runs for that one too.
void TGFimage::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick();
}
