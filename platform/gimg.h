#pragma once

// The picture library behind the image control: a small decoder of GIF, JPEG and BMP data fed in
// chunks, over Qt's image readers. The control keeps one decoder context, fills the fields it owns
// (owner, callbacks, flags, the palette to decode into) and reads the ones the library writes (type,
// size, frame delay, the decoded picture). As data arrives the library reports through the context's
// event callback: rows decoded, a frame delay known, an image complete.
//
// Untrusted data is bounded before it reaches a decoder: at most GiMaxDataBytes bytes are taken and a
// picture larger than GiMaxWidth x GiMaxHeight is refused from its header, before any pixel is
// decoded. Palettes do not exist on a 32-bit display; their handles are kept for the control's
// sake and mean nothing.

#include <QImage>
#include <QRect>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;

namespace platform {

// Image types, as GIGetFileInfo gives them and GICreate takes them; 0 is no picture.
inline constexpr int GiTypeNone = 0;
inline constexpr int GiTypeGif = 1;
inline constexpr int GiTypeJpeg = 2;
inline constexpr int GiTypeBmp = 3;

// Events of the callback.
inline constexpr int GiEventRows = 4;
inline constexpr int GiEventDelay = 5;
inline constexpr int GiEventImageComplete = 8;

// Limits on untrusted pictures.
inline constexpr std::int64_t GiMaxDataBytes = 1024 * 1024;
inline constexpr int GiMaxWidth = 2048;
inline constexpr int GiMaxHeight = 2048;
// Frames of one animation decoded at most; the rest of a longer one is not shown.
inline constexpr int GiMaxFrames = 256;

// The handle of the library's fixed palette.
inline constexpr int GiFixedPaletteHandle = 1;

// How far the library has read a GIF's blocks.
struct TGIScan {
    std::size_t pos = 0; // the offset after the last whole block
    int frames = 0;      // complete frames before pos
    int pendingDelay = 0;
    bool ended = false;
    std::vector<int> delays; // of each complete frame
};

struct TGIContext;
using GiEventCallback = int (*)(TGIContext* Context, int Event, int Param);

// What GIGetFileInfo tells of a file.
struct TGIFileInfo {
    int Width = 0;
    int Height = 0;
    int ImageType = GiTypeNone;
};

struct TGIContext {
    // ---- Written by the control
    void* Owner = nullptr;
    GiEventCallback EventCallback = nullptr;
    GiEventCallback SecondCallback = nullptr;
    int DecodePalette = 0;   // the palette handle to decode into, or 0
    int SeveralImages = 0;   // -1 when every frame of an animation is to be decoded
    int TransparentFlag = 0; // -1 when a GIF's transparent colour is to be kept

    // ---- Written by the library
    int ImageType = GiTypeNone;
    int Width = 0;
    int Height = 0;
    int ImagePalette = 0;
    QImage Picture;     // the picture decoded so far: the last complete frame
    int FrameDelay = 0; // of the frame being decoded, in milliseconds

    // ---- The library's own
    std::string Data; // the bytes received since GIStartDecode
    int FramesComplete = 0;
    bool Decoding = false;
    bool Failed = false; // refused or unreadable data: nothing more is decoded
    TGIScan Scan;
    std::uint32_t Background = 0; // a GIF's background colour, ARGB
};

// The context ready for ImageType; returns Context (never fails for a known type, nullptr otherwise).
TGIContext* GICreate(TGIContext* Context, int ImageType);
void GIDestroy(TGIContext* Context);
void GIStartDecode(TGIContext* Context);
// Takes Count more bytes; the frames they complete are decoded and reported.
void GIDataDecode(TGIContext* Context, const char* Buffer, int Count);
// The data is complete: what is left of it is decoded.
void GIFinishDecode(TGIContext* Context);
void GIStopDecode(TGIContext* Context, int Reserved);
// Paints the picture at (X, Y); with Rows = -1, the rows decoded so far at (X, Y).
void GIPaint(TGIContext* Context, QPainter& DC, int X, int Y, int Reserved, int Rows);
// Fills Rect with the picture's background colour.
void GIPaintBackground(TGIContext* Context, QPainter& DC, const QRect& Rect, int Reserved1, int Reserved2);
// Non-zero when FileName holds a picture the library accepts (its type, width and height in Info).
int GIGetFileInfo(TGIFileInfo& Info, const std::string& FileName);
int GIGetFixedPalette();

// The picture type of data from its first bytes, GiTypeNone when it is none of the three.
int PictureTypeOf(const std::string& Head);

} // namespace platform
