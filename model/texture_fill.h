#pragma once

#include "model/quad.h"

class CDC;
class CSegment;
class CTextureBitmap;

// Filling an outline with wood. realWidth is the real length, in inches, that the outline's top
// edge stands for and realHeight that of its bounding box's height, so textures come out at true
// scale; angle, in degrees, shifts the grain so the wood of a turning vessel moves with it (0 no
// shift, and every multiple of 180 alike). Outlines are in the logical units of dc, y growing
// downwards.

// With the species of segment n of the ring (its own, else the ring's).
void FillSegmentPolygon(CDC* dc, CSegment* segment, int n, CQuad quad, double realWidth,
                        double realHeight, int angle);

// With a species: its texture where the catalogue gives one for the display quality, else its
// brush with no outline. Nothing is drawn, nor any texture loaded, when the outline's bounding
// box is not visible. segment is not used.
void FillPolygonSpecies(CDC* dc, CSegment* segment, const char* species, CQuad quad,
                        double realWidth, double realHeight, int angle);

// With a texture, tiled from the bounding box's top-left corner at its real size, or stretched
// once over the box when the texture asks for it (or when its tiles would be too small to draw).
// Clipped to the outline; dc keeps its own clip region, and its stretch mode is left at
// COLORONCOLOR. A texture without a bitmap draws nothing.
void FillPolygonTexture(CDC* dc, CTextureBitmap* texture, CQuad quad, double realWidth,
                        double realHeight, int angle);

// Whether anything exists at path.
bool FileExists(const char* path);
