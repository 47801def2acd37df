#include "platform/qt/image_file_qt.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/decode_budget.h"
#include "platform/file.h"
#include "platform/jpeg_layout.h"
#include "platform/picture_fit.h"
#include "platform/qt/png_without_text.h"

namespace platform {
namespace {

// The decoders' ceiling, in MiB: the largest picture taken, at 32 bits a pixel.
constexpr int kAllocationLimitMiB = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024));

// A BMP's size as its decoder takes it: a negative height only says the rows are stored top
// down, and the picture is as tall as the number says. Qt reports such a height as negative,
// an invalid size that no limit would catch. Nothing when the file is no BMP.
std::optional<QSize> BmpSize(QIODevice& file) {
    const QByteArray bytes = file.peek(26);
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (bytes.size() != 26 || header[0] != 'B' || header[1] != 'M') {
        return std::nullopt;
    }
    const std::int32_t infoSize = LittleI32(header + 14);
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (infoSize == 12) {  // the oldest header: two 16-bit sides
        width = LittleU16(header + 18);
        height = LittleU16(header + 20);
    } else {
        width = LittleI32(header + 18);
        height = std::abs(std::int64_t{LittleI32(header + 22)});
    }
    // A side beyond what QSize holds is as absurd as any: it stays absurd.
    const auto side = [](std::int64_t v) {
        return static_cast<int>(std::min<std::int64_t>(v, std::numeric_limits<int>::max()));
    };
    return QSize(side(width), side(height));
}

// The size an icon's first picture really has, when the file is an icon: its directory tells
// one size and its picture, a BMP or a whole PNG, may hold another, which is what the decoder
// makes. Nothing when the file is no icon or the picture cannot be found.
std::optional<QSize> IconPictureSize(QIODevice& file) {
    const QByteArray directory = file.peek(22);
    const auto* d = reinterpret_cast<const unsigned char*>(directory.constData());
    if (directory.size() != 22 || d[0] != 0 || d[1] != 0 || (d[2] != 1 && d[2] != 2) || d[3] != 0) {
        return std::nullopt;
    }
    const auto offset = static_cast<std::uint32_t>(LittleI32(d + 18));
    const qint64 start = file.pos();
    std::optional<QSize> size;
    if (file.seek(start + offset)) {
        const QByteArray picture = file.read(24);
        const auto* p = reinterpret_cast<const unsigned char*>(picture.constData());
        const auto side = [](std::int64_t v) {
            return static_cast<int>(
                std::clamp<std::int64_t>(v, 0, std::numeric_limits<int>::max()));
        };
        if (picture.size() == 24 && picture.startsWith("\x89PNG\r\n\x1A\n")) {
            size = QSize(side(BigU32(p + 16)), side(BigU32(p + 20)));
        } else if (picture.size() >= 12) {
            // A zero in the directory stands for the header's own side (the height counts the
            // mask's rows too).
            size = QSize(d[6] != 0 ? d[6] : side(LittleI32(p + 4)),
                         d[7] != 0 ? d[7] : side(LittleI32(p + 8) / 2));
        }
    }
    file.seek(start);
    return size;
}

// The size the decoder will make, before it decodes anything: invalid when it cannot be told.
QSize AnnouncedSize(QImageReader& reader) {
    if (const std::optional<QSize> bmp = BmpSize(*reader.device())) {
        return *bmp;
    }
    return reader.size();
}

// Qt's decoders allocate no picture beyond this; set once, for all threads, before the first
// decode. Each picture is held to what its own bytes stand for before it reaches a decoder.
void LimitDecoderAllocations() {
    static const bool once = [] {
        QImageReader::setAllocationLimit(kAllocationLimitMiB);
        return true;
    }();
    (void)once;
}

// The size a picture of `size` takes to fit within `within`, keeping its proportions.
QSize FittedSize(const QSize& size, const QSize& within) {
    const int w = within.width() > 0 ? within.width() : size.width();
    const int h = within.height() > 0 ? within.height() : size.height();
    if (size.width() <= w && size.height() <= h) {
        return size;
    }
    const double s =
        std::min(static_cast<double>(w) / size.width(), static_cast<double>(h) / size.height());
    return QSize(std::max(1, static_cast<int>(size.width() * s + 0.5)),
                 std::max(1, static_cast<int>(size.height() * s + 0.5)));
}

// One pixel laid on white by its coverage.
QRgb OnWhite(QRgb pixel) {
    const int a = qAlpha(pixel);
    const auto over = [a](int c) { return (c * a + 255 * (255 - a) + 127) / 255; };
    return qRgb(over(qRed(pixel)), over(qGreen(pixel)), over(qBlue(pixel)));
}

// The picture, opaque, into target (RGB32, no larger), each target pixel the average of up to
// 4 x 4 pixels spread over what it covers: the work follows the pixels made, and no other copy
// of the picture is made.
bool ShrinkInto(const QImage& source, QImage& target) {
    constexpr int kMostSamples = 4;
    const std::int64_t sw = source.width();
    const std::int64_t sh = source.height();
    const int tw = target.width();
    const int th = target.height();
    const auto samples = [](std::int64_t from, int to) {
        return static_cast<int>(std::clamp<std::int64_t>((from + to - 1) / to, 1, kMostSamples));
    };
    const int sx = samples(sw, tw);
    const int sy = samples(sh, th);
    // Sample k of n spread over each of `to` parts of `from`: the middle of its share.
    const auto at = [](std::int64_t k, std::int64_t n, std::int64_t from, std::int64_t to) {
        return static_cast<int>(std::min((2 * k + 1) * from / (2 * n * to), from - 1));
    };
    std::vector<int> columns(static_cast<std::size_t>(tw) * sx);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        columns[k] = at(static_cast<std::int64_t>(k), sx, sw, tw);
    }
    const bool alpha = source.hasAlphaChannel();
    // Rows already in 32 bits are read as they are; others a pixel at a time, each through the
    // format's own reading, so that nothing is copied or converted.
    const bool words =
        source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(tw) * 3);
    for (int ty = 0; ty < th; ++ty) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int j = 0; j < sy; ++j) {
            const int y = at(std::int64_t{ty} * sy + j, sy, sh, th);
            const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
            for (std::size_t k = 0; k < columns.size(); ++k) {
                const QRgb read = words ? in[columns[k]] : source.pixel(columns[k], y);
                const QRgb p = alpha ? OnWhite(read) : read;
                std::uint32_t* s = &sums[k / sx * 3];
                s[0] += static_cast<std::uint32_t>(qRed(p));
                s[1] += static_cast<std::uint32_t>(qGreen(p));
                s[2] += static_cast<std::uint32_t>(qBlue(p));
            }
        }
        const std::uint32_t n = static_cast<std::uint32_t>(sx * sy);
        auto* out = reinterpret_cast<QRgb*>(target.scanLine(ty));
        for (int x = 0; x < tw; ++x) {
            const std::uint32_t* s = &sums[static_cast<std::size_t>(x) * 3];
            out[x] =
                qRgb(static_cast<int>((s[0] + n / 2) / n), static_cast<int>((s[1] + n / 2) / n),
                     static_cast<int>((s[2] + n / 2) / n));
        }
    }
    return true;
}

// Bytes a decode in the format's own pixels takes; 32 bits a pixel when the format is not told.
std::int64_t OwnFormatBytes(const QSize& size, QImage::Format format) {
    const std::int64_t depth =
        format == QImage::Format_Invalid
            ? 32
            : std::max<std::int64_t>(QImage::toPixelFormat(format).bitsPerPixel(), 1);
    return (std::int64_t{size.width()} * depth + 7) / 8 * size.height();
}

// The file a decode reads, ending the decode once *stop turns true: the decoders read as they
// go, so one that nobody wants any more ends at its next read. Read unbuffered, and a little at
// a time, so that the next read is never far off.
class StoppableFile : public QFile {
public:
    explicit StoppableFile(const std::atomic<bool>* stop) : m_stop(stop) {}

    bool OpenDescriptor(int descriptor) {
        return open(descriptor,
                    m_stop != nullptr ? QIODevice::ReadOnly | QIODevice::Unbuffered
                                      : QIODevice::ReadOnly,
                    QFileDevice::DontCloseHandle);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_stop == nullptr) {
            return QFile::readData(data, maxSize);
        }
        constexpr qint64 kMostAtOnce = 512;
        if (!m_stop->load(std::memory_order_relaxed)) {
            return QFile::readData(data, std::min(maxSize, kMostAtOnce));
        }
        // A failed read makes the JPEG decoder finish the picture from what it holds, which for
        // a large progressive one takes seconds; a second frame header ends it with an error.
        // Any other decoder fails on it, or at the failed reads that follow.
        if (m_bEnded || maxSize < 2) {
            return -1;
        }
        m_bEnded = true;
        data[0] = '\xFF';
        data[1] = '\xC0';
        return 2;
    }

private:
    const std::atomic<bool>* m_stop;
    bool m_bEnded = false;
};

// A picture file opened once, so that what is checked is what is decoded: only a regular
// file, never waited on; a PNG is read without its text.
class PictureFile {
public:
    explicit PictureFile(const std::atomic<bool>* stop = nullptr) : m_device(stop) {}

    // With walkJpeg, a JPEG's markers are read through first (Jpeg()).
    bool Open(const QString& path, bool walkJpeg) {
        if (!m_file.OpenForReading(path.toStdString()) ||
            !m_device.OpenDescriptor(m_file.Descriptor())) {
            return false;
        }
        const QByteArray start = m_device.peek(8);
        m_isJpeg = start.startsWith("\xFF\xD8");
        if (m_isJpeg && walkJpeg) {
            m_jpeg = ReadJpegLayout([this](std::uint8_t* buffer, std::size_t count) {
                return static_cast<std::ptrdiff_t>(
                    m_device.read(reinterpret_cast<char*>(buffer), static_cast<qint64>(count)));
            });
            if (!m_device.seek(0)) {
                return false;
            }
        }
        if (start == QByteArray("\x89PNG\r\n\x1A\n", 8)) {
            m_png = std::make_unique<PngWithoutText>(m_device);
            m_reader.setDevice(m_png.get());
        } else {
            m_reader.setDevice(&m_device);
        }
        m_reader.setAutoTransform(true);
        return true;
    }

    QImageReader& Reader() { return m_reader; }
    QIODevice& Device() { return m_device; }
    qint64 Bytes() const { return m_device.size(); }
    bool IsJpeg() const { return m_isJpeg; }
    const std::optional<JpegLayout>& Jpeg() const { return m_jpeg; }

private:
    File m_file;
    StoppableFile m_device;
    std::unique_ptr<PngWithoutText> m_png;
    QImageReader m_reader;  // goes before the devices it reads
    bool m_isJpeg = false;
    std::optional<JpegLayout> m_jpeg;
};

// More scans than any encoder writes: each one goes over every coefficient held, so a file of
// empty ones costs the decoder far more than its bytes.
constexpr int kMostJpegScans = 64;

// What the file's header tells of a picture of size, for the one rule.
PictureHeader HeaderOf(PictureFile& file, const QSize& size) {
    QImageReader& reader = file.Reader();
    const QImage::Format format = reader.imageFormat();
    PictureHeader header;
    header.kind = PictureKindNamed(reader.format().toStdString());
    header.width = size.width();
    header.height = size.height();
    header.bitsPerPixel =
        format == QImage::Format_Invalid ? 0 : QImage::toPixelFormat(format).bitsPerPixel();
    header.fileBytes = file.Bytes();
    return header;
}

// Whether the picture is one the program takes, and for a JPEG what decoding it costs beyond
// its pixels: the coefficients held between its scans, and the scans that go over them.
ImageDecode CheckCost(PictureFile& file, const QSize& announced, std::int64_t* held) {
    switch (FitPicture(HeaderOf(file, announced))) {
        case PictureFit::kTooLarge:
            return ImageDecode::kTooLarge;
        case PictureFit::kFileTooLarge:
            return ImageDecode::kFileTooLarge;
        case PictureFit::kFits:
            break;
    }
    std::int64_t cost = OwnFormatBytes(announced, file.Reader().imageFormat());
    if (file.IsJpeg()) {
        const std::optional<JpegLayout>& layout = file.Jpeg();
        if (!layout) {
            return ImageDecode::kUnreadable;
        }
        if (layout->scans > kMostJpegScans) {
            return ImageDecode::kTooLarge;
        }
        cost += layout->BufferedBytes();
        if (cost > MostDecodedBytes(file.Bytes())) {
            return ImageDecode::kTooLarge;
        }
    }
    if (held != nullptr) {
        *held = cost;
    }
    return ImageDecode::kDone;
}

// Whether the picture of an open file is decoded at all, with the size it announces: kDone when
// it is, with the bytes its decode will hold left in *held (when given).
ImageDecode Admit(PictureFile& file, QSize* announced, std::int64_t* held = nullptr) {
    // A container whose picture is not the size it announces is not decoded: no check made on
    // the announced size would hold for it.
    const std::optional<QSize> icon = IconPictureSize(file.Device());
    // A picture that does not tell its size before it is decoded is not decoded at all.
    *announced = AnnouncedSize(file.Reader());
    if (!announced->isValid() || announced->isEmpty() || (icon && *icon != *announced)) {
        return ImageDecode::kUnreadable;
    }
    return CheckCost(file, *announced, held);
}

// Decodes as DecodePicture does, into the image that make gives for the size decoded (RGB32,
// null when it cannot be had), which is left in *made; kUnreadable once *stop turns true.
template <typename MakeTarget>
ImageDecode DecodeInto(const QString& path, QSize within, MakeTarget make, QImage* made,
                       const std::atomic<bool>* stop = nullptr) {
    LimitDecoderAllocations();
    PictureFile file(stop);
    if (!file.Open(path, true)) {
        return ImageDecode::kUnreadable;
    }
    QImageReader& reader = file.Reader();
    QSize announced;
    std::int64_t cost = 0;
    if (const ImageDecode admitted = Admit(file, &announced, &cost);
        admitted != ImageDecode::kDone) {
        return admitted;
    }
    // Decodes side by side hold no more together than the one budget: this one may wait here
    // for others to end, and gives up when nobody wants it any more meanwhile.
    const std::optional<DecodeBudget::Share> share = DecodeBudget::Shared().Take(cost, stop);
    if (!share) {
        return ImageDecode::kUnreadable;
    }
    // Sides as the file stores them: the reader turns the picture upright after it is scaled.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize fitted = FittedSize(announced, turned ? within.transposed() : within);
    if (reader.format() == "jpeg" && fitted != announced) {
        reader.setScaledSize(fitted);  // shrinks while it decodes
    }
    QImage image;
    if (!reader.read(&image) || image.isNull() ||
        std::int64_t{image.width()} * image.height() > kMaxPicturePixels ||
        (stop != nullptr && *stop)) {
        return ImageDecode::kUnreadable;
    }
    *made = make(FittedSize(image.size(), within));
    if (made->isNull() || !ShrinkInto(image, *made)) {
        return ImageDecode::kUnreadable;
    }
    return ImageDecode::kDone;
}

}  // namespace

ImageDecode AdmitPicture(const QString& path) {
    LimitDecoderAllocations();
    PictureFile file;
    QSize announced;
    return file.Open(path, true) ? Admit(file, &announced) : ImageDecode::kUnreadable;
}

QImage DecodePicture(const QString& path, QSize within, ImageDecode* result) {
    QImage picture;
    const ImageDecode outcome = DecodeInto(
        path, within, [](QSize size) { return QImage(size, QImage::Format_RGB32); }, &picture);
    if (result != nullptr) {
        *result = outcome;
    }
    return outcome == ImageDecode::kDone ? picture : QImage();
}

namespace {

ImageDecode LoadWithQt(const std::string& path, SIZE within, CBitmap& out,
                       const std::atomic<bool>* stop) {
    CBitmap decoded;
    QImage over;
    // Format_RGB32 rows are whole 0xFFRRGGBB words, the bitmap's own layout: the picture is
    // decoded straight into the bitmap's pixels.
    const ImageDecode outcome = DecodeInto(
        QString::fromStdString(path), QSize(within.cx, within.cy),
        [&decoded](QSize size) {
            if (!decoded.CreateBitmap(size.width(), size.height())) {
                return QImage();
            }
            DibPixels& pixels = *decoded.Pixels();
            return QImage(reinterpret_cast<uchar*>(pixels.bits.data()), pixels.width, pixels.height,
                          static_cast<qsizetype>(pixels.width) * 4, QImage::Format_RGB32);
        },
        &over, stop);
    if (outcome == ImageDecode::kDone && !out.AttachPixels(decoded.SharedPixels())) {
        return ImageDecode::kUnreadable;
    }
    return outcome;
}

bool HeaderWithQt(const std::string& path, PictureHeader* header) {
    PictureFile file;
    if (!file.Open(QString::fromStdString(path), false)) {
        return false;
    }
    QImageReader& reader = file.Reader();
    const QSize size = AnnouncedSize(reader);
    if (!size.isValid() || size.isEmpty()) {
        return false;
    }
    *header = HeaderOf(file, size);
    // Turned upright, as the picture will be.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)) {
        std::swap(header->width, header->height);
    }
    return true;
}

}  // namespace

void InstallQtImageFileLoader() {
    LimitDecoderAllocations();
    SetImageFileLoader(&LoadWithQt);
    SetImageHeaderReader(&HeaderWithQt);
}

}  // namespace platform
