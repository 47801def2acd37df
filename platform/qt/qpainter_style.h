#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>

#include "platform/gdi/dc_backend.h"
#include "platform/gdi/gdi_objects.h"

class QPaintDevice;

// How the drawing surface's colours, pens, brushes, fonts and clip regions become QPainter's.
// The QPainter contexts paint with these; the paint benchmark's direct replay records with them
// too, so that its limit draws exactly what the program draws.

namespace platform {

QColor ColorOf(COLORREF color);

// The pen of the device state; Qt::NoPen for PS_NULL.
QPen PenOf(const DeviceState& state);

// The pattern's pixels as an image, without a copy: the pixels must outlive it.
QImage ImageOfPattern(const DibPixels& pattern);

// The brush of a spec. A pattern brush is made from patternBrush, a texture brush of the
// spec's own pattern (which the caller makes and keeps as it likes), scaled to the spec's tile.
QBrush BrushOf(const BrushSpec& brush, const QBrush& patternBrush);

// The font of a description, as measured on device (null: the screen), in the family that
// FontFamilyFor gives.
QFont FontOf(const DeviceFont& font, const QPaintDevice* device = nullptr);

// The clip path of a region.
QPainterPath PathOf(const RegionShape& region);

}  // namespace platform
