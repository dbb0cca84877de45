/*
 * Gathers a picture's bytes in the context and decodes them with QImageReader, starting from the
 * first byte each time. The order of calls is GICreate, GIStartDecode, GIDataDecode for each
 * chunk, then GIFinishDecode. A block scanner finds which GIF frames have arrived whole, so that
 * with SeveralImages set they are shown and reported during loading; other pictures wait for
 * GIFinishDecode. Once Failed is set, both decoding calls do nothing until GIStartDecode clears
 * it.
 */
#include "platform/gimg.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace platform {

namespace {

// The most pixels one decoding step may produce: an animation is decoded from its first frame to the
// newest complete one, so a long one of large frames stops growing here.
constexpr std::int64_t MaxPixelsPerStep = 32 * 1024 * 1024;

// The null for an unknown type is also how GICreate recognises one.
const char* qtFormatOf(int ImageType) {
    switch (ImageType) {
    case GiTypeGif:
        return "gif";
    case GiTypeJpeg:
        return "jpeg";
    case GiTypeBmp:
        return "bmp";
    default:
        return nullptr;
    }
}

// Goes through unsigned char so that 0xFF reads as 255, not -1; the caller checks pos against the
// size.
unsigned byteAt(const std::string& data, std::size_t pos) {
    return static_cast<unsigned char>(data[pos]);
}

// The size of a colour table that a packed-fields byte announces, 0 without one.
std::size_t colourTableBytes(unsigned packed) {
    // The low three bits give the number of entries, three bytes each: 0x80 means 2 entries, 6
    // bytes; 0x87 means 256 entries, 768 bytes.
    return (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0;
}

using GifScan = TGIScan;

// Skips the data sub-blocks at pos; false when their terminator has not arrived.
bool skipSubBlocks(const std::string& data, std::size_t& pos) {
    // Works on a copy, so pos stays put when data runs out. A count may carry the copy past the
    // end, which ends the loop and returns false.
    std::size_t at = pos;
    while (at < data.size()) {
        const std::size_t count = byteAt(data, at);
        ++at;
        if (count == 0) {
            pos = at;
            return true;
        }
        at += count;
    }
    return false;
}

// Can be called again as data grows: it resumes at scan.pos and counts only blocks that are whole.
// False means a wrong signature; too little data is no error and returns true.
bool scanGif(const std::string& data, GifScan& scan) {
    if (scan.pos == 0) {
        if (data.size() < 13) return true;
        if (data.compare(0, 4, "GIF8") != 0) return false;
        // This may lie beyond the data received so far; the loop then waits for a later call.
        scan.pos = 13 + colourTableBytes(byteAt(data, 10));
    }
    while (!scan.ended && scan.pos < data.size()) {
        std::size_t at = scan.pos;
        const unsigned introducer = byteAt(data, at);
        if (introducer == 0x3B) {
            scan.ended = true;
            break;
        }
        if (introducer == 0x21) {
            if (at + 2 > data.size()) break;
            const unsigned label = byteAt(data, at + 1);
            at += 2;
            const std::size_t blockStart = at;
            if (!skipSubBlocks(data, at)) break;
            // After the block's size byte come a flags byte and the delay, low byte first, in
            // hundredths of a second: bytes 0A 00 give 10, stored as 100 ms.
            if (label == 0xF9 && blockStart + 4 < data.size() && byteAt(data, blockStart) >= 4)
                scan.pendingDelay =
                    10 * static_cast<int>(byteAt(data, blockStart + 2) | (byteAt(data, blockStart + 3) << 8));
        } else if (introducer == 0x2C) {
            if (at + 10 > data.size()) break;
            // A frame's descriptor takes 10 bytes, the last of which announces an optional colour
            // table of its own.
            at += 10 + colourTableBytes(byteAt(data, at + 9));
            if (at + 1 > data.size()) break;
            ++at; // the code size
            if (!skipSubBlocks(data, at)) break;
            ++scan.frames;
            // The list stops at GiMaxFrames while the count goes on; below that limit a frame's
            // number is its index here.
            if (scan.delays.size() < static_cast<std::size_t>(GiMaxFrames))
                scan.delays.push_back(scan.pendingDelay);
            // A delay belongs to the next frame only, so a frame without one gets 0.
            scan.pendingDelay = 0;
        } else {
            // Not a block a GIF can hold: nothing after it is read.
            scan.ended = true;
            break;
        }
        // Reached only after a whole block. The breaks above skip it, so a partly received block
        // is read again from its start on the next call.
        scan.pos = at;
    }
    return true;
}

void report(TGIContext* Context, int Event) {
    if (Context->EventCallback) Context->EventCallback(Context, Event, 0);
}

// Reads the picture's size from the data so far and refuses one past the limits.
// A GIF's logical screen, from its header (Qt gives the first frame's size).
QSize gifScreen(const std::string& data) {
    // The width is in bytes 6 and 7, low byte first: 40 01 is 320. The invalid size returned for
    // shorter data passes tooLarge, so the check simply waits.
    if (data.size() < 10) return {};
    return {static_cast<int>(byteAt(data, 6) | (byteAt(data, 7) << 8)),
            static_cast<int>(byteAt(data, 8) | (byteAt(data, 9) << 8))};
}

bool tooLarge(const QSize& size) {
    return size.width() > GiMaxWidth || size.height() > GiMaxHeight;
}

// Runs on each chunk until the size is known. A size past the limits fails the context, while one
// that cannot be read yet leaves Width at 0 for another try.
void checkSize(TGIContext* Context) {
    if (Context->Width > 0 || Context->Failed) return;
    if (Context->ImageType == GiTypeGif && tooLarge(gifScreen(Context->Data))) {
        Context->Failed = true;
        return;
    }
    // Wraps the bytes without copying them, so Data must not change while the reader is in use.
    QByteArray bytes =
        QByteArray::fromRawData(Context->Data.data(), static_cast<qsizetype>(Context->Data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormatOf(Context->ImageType));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return;
    if (size.width() > GiMaxWidth || size.height() > GiMaxHeight) {
        Context->Failed = true;
        return;
    }
    Context->Width = size.width();
    Context->Height = size.height();
}

QImage finished(TGIContext* Context, QImage image) {
    if (image.isNull()) return image;
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // With TransparentFlag at 0 the picture is flattened onto the background colour, made fully
    // opaque.
    if (Context->TransparentFlag == 0 && image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_ARGB32_Premultiplied);
        opaque.fill(QColor::fromRgba(Context->Background | 0xFF000000u));
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
        painter.end();
        image = opaque;
    }
    return image;
}

// Decodes the frames of the data from the first one through Last (the data through Through holds
// them whole) and hands each from First on to Each, in order; false when one cannot be read.
bool decodeFrames(TGIContext* Context, int First, int Last, std::size_t Through,
                  const std::function<void(QImage&&)>& Each) {
    QByteArray bytes(Context->Data.data(), static_cast<qsizetype>(Through));
    // Through may end right after a frame, before the file's own trailer. This byte closes the
    // stream for the reader.
    if (Context->ImageType == GiTypeGif) bytes.append('\x3B');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, qtFormatOf(Context->ImageType));
    // The limit is in megabytes: 4 bytes for each of 2048 x 2048 pixels is 16, plus 1 gives 17. In
    // Qt it is a static setting that holds for other readers in the process too.
    reader.setAllocationLimit(static_cast<int>(4LL * GiMaxWidth * GiMaxHeight / (1024 * 1024)) + 1);
    // A new reader starts at the first frame and later GIF frames build on earlier ones, so those
    // before First are decoded again and dropped.
    for (int frame = 0; frame <= Last; ++frame) {
        QImage image;
        if (!reader.read(&image) || image.isNull()) return false;
        if (image.width() > GiMaxWidth || image.height() > GiMaxHeight) return false;
        if (frame >= First) Each(std::move(image));
    }
    return true;
}

void showFrame(TGIContext* Context, QImage&& image) {
    Context->Width = image.width();
    Context->Height = image.height();
    Context->Picture = finished(Context, std::move(image));
}

// The order matters to the callback: the frame is counted and its picture in place before the
// first event, but FrameDelay still holds the earlier value until the delay event. A delay of 0 is
// stored without an event.
void completeFrame(TGIContext* Context, int Delay) {
    ++Context->FramesComplete;
    report(Context, GiEventRows);
    report(Context, GiEventImageComplete);
    Context->FrameDelay = Delay;
    if (Delay > 0) report(Context, GiEventDelay);
}

// The frames of an animation that the data now completes, each decoded and reported in turn.
void decodeNewFrames(TGIContext* Context) {
    GifScan& scan = Context->Scan;
    const int before = scan.frames;
    if (!scanGif(Context->Data, scan)) {
        Context->Failed = true;
        return;
    }
    // If 3 frames were known and the scan now counts 5, last is 4: frames 0 to 4 are decoded, and
    // 3 and 4 are shown and reported.
    const int last = std::min(scan.frames, GiMaxFrames) - 1;
    if (last < before) return;
    // The product counts the repeated frames too. At 2048 x 2048 eight frames just fit; a step
    // that would reach a ninth returns with the picture unchanged.
    if (static_cast<std::int64_t>(Context->Width) * Context->Height * (last + 1) > MaxPixelsPerStep) return;
    int frame = before;
    const bool read = decodeFrames(Context, before, last, scan.pos, [&](QImage&& image) {
        showFrame(Context, std::move(image));
        completeFrame(Context, scan.delays.size() > static_cast<std::size_t>(frame)
                                   ? scan.delays[static_cast<std::size_t>(frame)]
                                   : 0);
        ++frame;
    });
    if (!read) Context->Failed = true;
}

// The colour index is in byte 11: index 2 puts the entry at 13 + 6 = 19. Without a table or the
// entry the result is white. Alpha is set in each case, so 0 can mean a background not yet looked
// up.
std::uint32_t gifBackground(const std::string& data) {
    if (data.size() < 13 || !(byteAt(data, 10) & 0x80)) return 0xFFFFFFFFu;
    const std::size_t entry = 13 + 3 * static_cast<std::size_t>(byteAt(data, 11));
    if (entry + 3 > data.size()) return 0xFFFFFFFFu;
    return 0xFF000000u | (byteAt(data, entry) << 16) | (byteAt(data, entry + 1) << 8) |
           byteAt(data, entry + 2);
}

} // namespace

int PictureTypeOf(const std::string& Head) {
    if (Head.size() >= 6 && (Head.compare(0, 6, "GIF87a") == 0 || Head.compare(0, 6, "GIF89a") == 0))
        return GiTypeGif;
    if (Head.size() >= 3 && byteAt(Head, 0) == 0xFF && byteAt(Head, 1) == 0xD8 && byteAt(Head, 2) == 0xFF)
        return GiTypeJpeg;
    if (Head.size() >= 2 && Head.compare(0, 2, "BM") == 0) return GiTypeBmp;
    return GiTypeNone;
}

TGIContext* GICreate(TGIContext* Context, int ImageType) {
    // A refused call leaves the context untouched. An accepted one resets all of it, so owner,
    // callbacks and flags have to be set after this call.
    if (!Context || !qtFormatOf(ImageType)) return nullptr;
    *Context = TGIContext{};
    Context->ImageType = ImageType;
    return Context;
}

// Releases the buffers but not the context object, which stays the caller's.
void GIDestroy(TGIContext* Context) {
    if (!Context) return;
    Context->Scan = TGIScan{};
    Context->Data.clear();
    Context->Data.shrink_to_fit();
    Context->Picture = QImage();
    Context->Decoding = false;
}

// The last Picture is kept, so it can still be painted until a new frame replaces it.
void GIStartDecode(TGIContext* Context) {
    Context->Data.clear();
    Context->FramesComplete = 0;
    Context->Failed = false;
    Context->Decoding = true;
    Context->Width = 0;
    Context->Height = 0;
    Context->Scan = TGIScan{};
}

void GIDataDecode(TGIContext* Context, const char* Buffer, int Count) {
    if (!Context->Decoding || Context->Failed || Count <= 0) return;
    // Summed in 64 bits so that it cannot overflow. A chunk that would pass the limit is refused
    // whole and fails the context.
    if (static_cast<std::int64_t>(Context->Data.size()) + Count > GiMaxDataBytes) {
        Context->Failed = true;
        return;
    }
    Context->Data.append(Buffer, static_cast<std::size_t>(Count));
    if (Context->ImageType == GiTypeGif && Context->Background == 0)
        Context->Background = gifBackground(Context->Data);
    checkSize(Context);
    // The width must be known first, because decodeNewFrames multiplies by it to bound its work.
    if (Context->ImageType == GiTypeGif && Context->SeveralImages && Context->Width > 0)
        decodeNewFrames(Context);
}

void GIFinishDecode(TGIContext* Context) {
    if (!Context->Decoding || Context->Failed) return;
    checkSize(Context);
    // No more data will come, so a size still unknown is now a failure.
    if (Context->Failed || Context->Width == 0) {
        Context->Failed = true;
        return;
    }
    if (Context->ImageType == GiTypeGif && Context->SeveralImages) {
        decodeNewFrames(Context);
        return;
    }
    // A repeated call must not decode and report the same picture again.
    if (Context->FramesComplete > 0) return;
    const bool read = decodeFrames(Context, 0, 0, Context->Data.size(),
                                   [&](QImage&& image) { showFrame(Context, std::move(image)); });
    if (!read) {
        Context->Failed = true;
        return;
    }
    int delay = 0;
    if (Context->ImageType == GiTypeGif) {
        // Context->Scan is not advanced on this path, so a scan of its own finds the first frame's
        // delay.
        GifScan scan;
        scanGif(Context->Data, scan);
        if (!scan.delays.empty()) delay = scan.delays.front();
    }
    completeFrame(Context, delay);
}

void GIStopDecode(TGIContext* Context, int) {
    // Later data is ignored until GIStartDecode; the picture stays.
    Context->Decoding = false;
}

// The row count is ignored: Picture changes only by whole frames, so it is drawn in full.
void GIPaint(TGIContext* Context, QPainter& DC, int X, int Y, int, int) {
    if (!Context || Context->Picture.isNull()) return;
    DC.drawImage(X, Y, Context->Picture);
}

void GIPaintBackground(TGIContext* Context, QPainter& DC, const QRect& Rect, int, int) {
    if (!Context) return;
    const std::uint32_t colour = Context->Background ? Context->Background : 0xFFFFFFFFu;
    DC.fillRect(Rect, QColor::fromRgba(colour));
}

// Info is cleared first, so a refused file leaves zeros and GiTypeNone.
int GIGetFileInfo(TGIFileInfo& Info, const std::string& FileName) {
    Info = TGIFileInfo{};
    QFile file(QString::fromStdString(FileName));
    if (!file.open(QIODevice::ReadOnly)) return 0;
    if (file.size() > GiMaxDataBytes) return 0;
    // Peeking leaves the file position at the start for the reader; 16 bytes cover the signatures
    // and a GIF's screen size.
    const std::string head = file.peek(16).toStdString();
    const int type = PictureTypeOf(head);
    if (type == GiTypeNone) return 0;
    if (type == GiTypeGif && tooLarge(gifScreen(head))) return 0;
    QImageReader reader(&file, qtFormatOf(type));
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > GiMaxWidth || size.height() > GiMaxHeight)
        return 0;
    Info.ImageType = type;
    Info.Width = size.width();
    Info.Height = size.height();
    return 1;
}

int GIGetFixedPalette() {
    return GiFixedPaletteHandle;
}

} // namespace platform
