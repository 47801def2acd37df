#pragma once

#include <functional>
#include <string>

class COstrandDoc;
class QWidget;
class dlg3DProperties;

// The overlay-size command of the Project menu. It belongs to the document, but it runs a
// dialog, and the document knows no windows: so the frame runs it on the document's behalf.

// What the dialog opens with: the profile taken at 72 units per inch, in the display units.
struct OverlaySizeStart {
    double height = 0.0;  // H: the profile's height in profile units
    double maxX = 0.0;    // the largest distance from the axis
    double ratio = 0.0;   // H / (2 maxX); not finite for a profile on the axis
    std::string heightText;
    std::string widthText;
};

// The profile's extent as the command measures it (x and y compared as unsigned 32-bit
// values, the top taken at most at 1000).
OverlaySizeStart MeasureOverlayProfile(const COstrandDoc& doc);

// Sets the overlay's height, diameter and scale from the dialog's texts and choice (0 height,
// 1 width). When the chosen side of the profile has no extent, the scale comes from the other;
// when neither has, the scale stays as it was.
void ApplyOverlaySize(COstrandDoc& doc, const OverlaySizeStart& start,
                      const std::string& heightText, const std::string& widthText, int sizeBy);

// Runs the dialog (through run, or modally when run is empty), sets the size and switches the
// frame to the cutaway view. Nothing without a profile. The document is not marked modified.
using OverlayDialogRunner = std::function<void(dlg3DProperties&)>;
void OnVoluteformProperties(COstrandDoc& doc, QWidget* parent, const OverlayDialogRunner& run = {});
