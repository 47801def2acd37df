#pragma once

#include <memory>
#include <string_view>

#include "platform/gdi/dc.h"
#include "platform/gdi/dc_backend.h"

class QImage;
class QPaintDevice;
class QPrinter;
class QString;

// Device contexts that paint through QPainter. The context maps every logical coordinate to
// device pixels itself and paints with an identity QPainter transform (on a printer, a mere
// shift to the printable area), so text is never mirrored and hatches and pattern brushes stay
// in device pixels, whatever the mapping.
// Memory contexts made from these (CreateCompatibleDC) paint into the selected CBitmap.

namespace platform {

// On an image, at dpi dots per inch. The image must outlive the context; the painting is
// complete when the context is destroyed. Null when the image cannot be painted on.
std::unique_ptr<CDC> CreateImageDC(QImage& image, int dpi = 96);

// On a widget (any paint device) from its paint event, one context per event; its logical
// resolution is the context's.
std::unique_ptr<CDC> CreatePaintDeviceDC(QPaintDevice& device);

// On a printer, real or PDF: IsPrinting() is true, the resolution and page size are the
// printer's, and (0, 0) is the top-left corner of the printable area, which lies exactly within
// the margins and outside which nothing is printed. EndPage and StartPage
// move to the next sheet; destroying the context ends the job. Null when the printer cannot
// start.
std::unique_ptr<CDC> CreatePrinterDC(QPrinter& printer);
// Lays out and measures as CreatePrinterDC's context would, without starting the job or painting
// anything: for counting a job's pages before it starts.
std::unique_ptr<CDC> CreatePrinterMeasureDC(QPrinter& printer);

// Makes CreateCompatibleDC(nullptr) give memory contexts like the primary screen's.
void InstallScreenDevice();

// Measures text as these contexts do; plug it into the recorder to lay text out alike.
std::shared_ptr<const TextMeasurer> CreateQtTextMeasurer();

// The family a face name is drawn with: Liberation Sans (Arial's metrics) for "Arial" and
// "MS Sans Serif", DejaVu Sans for any other.
QString FontFamilyFor(std::string_view face);

// Pixels between a bitmap and an image; a translucent image is laid over white.
QImage ImageFromBitmap(const CBitmap& bitmap);
bool BitmapFromImage(const QImage& image, CBitmap* bitmap);

}  // namespace platform
