#pragma once

// The image control of the banners: one GIF, JPEG or BMP picture decoded by the picture library of
// platform/gimg.h, either at once or, for animations, one chunk of 2048 bytes per 100 ms tick so that
// decoding never holds up the window; the first paint of a new picture can reveal it with one of the
// transition effects of controls/effects.h. A click or a double click is told to its owner.

#include "platform/gimg.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QIODevice;
class QTimer;

// The control's flags, as a set of bits.
enum TGIFlag : std::uint8_t {
    fFixedPalette = 1,
    fRowPaint = 2,
    fMultiImage = 4,
    fBackground = 8,
    fTransparent = 16,
};
using TGIFlags = std::uint8_t;

class TGFimage : public QWidget {
    Q_OBJECT
public:
    static constexpr int ChunkSize = 2048;
    static constexpr int DecodeInterval = 100;
    // The flags of the lobby's and the main window's banners: fixed palette, several images, transparent.
    static constexpr TGIFlags BannerFlags = fFixedPalette | fMultiImage | fTransparent;
    // The effects a random draw gives, and how often it draws again to avoid the previous one.
    static constexpr int RandomEffectMax = 40;
    static constexpr int RandomDraws = 11;

    // The palette that the main window shares with its banner (the board picture's); 0 = none.
    static int SharedPalette;

    explicit TGFimage(QWidget* AOwner = nullptr);
    ~TGFimage() override;
    TGFimage(const TGFimage&) = delete;
    TGFimage& operator=(const TGFimage&) = delete;

    // ---- Loading
    // False for a missing file or one the library does not accept; the control is then empty.
    bool LoadFromFile(const std::string& FileName);
    // Size bytes of Stream as a picture of ImageType (platform/gimg.h); false when the decoder cannot
    // be made for it.
    bool LoadFromStream(QIODevice& Stream, int ImageType, qint64 Size);

    // ---- Properties
    TGIFlags Flags() const { return m_flags; }
    void setFlags(TGIFlags Flags);
    // The picture's file name; an empty name closes the image.
    const std::string& Picture() const { return m_picture; }
    void setPicture(const std::string& FileName);
    std::uint8_t Effect() const { return m_effect; }
    void setEffect(std::uint8_t Effect) { m_effect = Effect; }
    std::uint8_t EffectBoxWidth() const { return m_effectBoxWidth; }
    void setEffectBoxWidth(std::uint8_t Width) { m_effectBoxWidth = Width; }
    bool RandomEffect = false;
    bool EraseBKGround = true; // kept for the form's sake; it changes nothing
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool AutoSize);
    bool Center() const { return m_center; }
    void setCenter(bool Center);

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

    // The palette the picture is shown with: the shared one (or the library's) with fFixedPalette,
    // else the image's own.
    int GetPalette() const;

    // ---- State, for what watches the control
    bool ImageCreated() const { return m_imageCreated; }
    int ImagesCompleted() const { return m_imagesCompleted; }
    QTimer* DecodeTimer() const { return m_decodeTimer; }
    const platform::TGIContext& Context() const { return m_context; }
    // Transitions run so far (a test counts them).
    int TransitionsRun() const { return m_transitionsRun; }
    // The picture as shown now (built on demand).
    QImage Shown();

    // One tick of the decode timer.
    void DecodeTimerTick();
    // The effect the next paint reveals the picture with: 0 once a frame after the first has completed,
    // else a new random one when RandomEffect is set (never the previous one unless 11 draws gave it),
    // else Effect.
    std::uint8_t EffectToUse();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static int EventCallback(platform::TGIContext* Context, int Event, int Param);
    static int NoEvent(platform::TGIContext* Context, int Event, int Param);

    void CloseImage();
    bool StartDecoder(int ImageType);
    void StopTimer();
    void FreeBuffer();
    QPoint ImagePosition() const;
    void RunTransition();
    void PaintImage(QPainter& painter);

    platform::TGIContext m_context;
    bool m_imageCreated = false;
    int m_rowsPerRowPaint = 1;
    int m_rowsCounter = 0;
    int m_imagesCompleted = 0;
    QTimer* m_decodeTimer = nullptr;
    bool m_loopAnimations = true;
    int m_delayTicks = 0;
    std::string m_chunkBuffer;
    // The animation's bytes, read chunk by chunk by the timer.
    std::string m_pictureData;
    std::size_t m_pictureReadPos = 0;
    bool m_hasPictureData = false;
    std::uint8_t m_previousEffect = 0;
    bool m_busy = false;

    TGIFlags m_flags = fFixedPalette;
    std::string m_picture;
    std::uint8_t m_effect = 0;
    std::uint8_t m_effectBoxWidth = 2;
    bool m_autoSize = false;
    bool m_center = false;

    // A paint that only shows the rows decoded so far.
    bool m_rowPaint = false;
    // The transition being revealed: what the control shows while it runs.
    bool m_transitionRunning = false;
    bool m_transitionPending = false;
    std::uint8_t m_transitionEffect = 0;
    QImage m_transition;
    int m_transitionsRun = 0;
};
