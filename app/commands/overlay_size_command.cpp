#include "app/commands/overlay_size_command.h"

#include <algorithm>
#include <cstdint>

#include "app/dialogs/overlay_size_dialog.h"
#include "document/ostrand_doc.h"
#include "model/dimension.h"
#include "resources/string_ids.h"

namespace {

constexpr double kProfileUnitsPerInch = 72.0;

}  // namespace

OverlaySizeStart MeasureOverlayProfile(const COstrandDoc& doc) {
    std::uint32_t maxX = 0;
    std::uint32_t maxY = 0;
    std::uint32_t minY = 1000;
    for (const PROFILENODE& node : doc.m_profile) {
        const auto x = static_cast<std::uint32_t>(node.x);
        const auto y = static_cast<std::uint32_t>(node.y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
        minY = std::min(minY, y);
    }
    OverlaySizeStart start;
    start.height = doc.m_profile.empty() ? 0.0 : static_cast<double>(maxY - minY);
    start.maxX = static_cast<double>(maxX);
    start.ratio = start.height / (2.0 * start.maxX);
    start.heightText =
        CDimension(start.height / kProfileUnitsPerInch).Format(res::IDS_OUTSIDE_DIAMETER);
    start.widthText =
        CDimension(2.0 * start.maxX / kProfileUnitsPerInch).Format(res::IDS_OUTSIDE_DIAMETER);
    return start;
}

void ApplyOverlaySize(COstrandDoc& doc, const OverlaySizeStart& start,
                      const std::string& heightText, const std::string& widthText, int sizeBy) {
    // The dialog refuses what is not a size; text that still cannot be read leaves its side,
    // and the scale it would give, as they were.
    const std::optional<double> height = OverlayTextToInches(heightText);
    const std::optional<double> diameter = OverlayTextToInches(widthText);
    if (height) {
        doc.m_dProfileHeight = *height;
    }
    if (diameter) {
        doc.m_dProfileDiameter = *diameter;
    }
    // A flat profile cannot be sized by its height, nor one on the axis by its width: an
    // infinite scale would leave the overlay impossible to draw. The other side stands in.
    const bool heightUsable = start.height > 0.0 && height.has_value();
    const bool widthUsable = start.maxX > 0.0 && diameter.has_value();
    if (heightUsable && (sizeBy == 0 || !widthUsable)) {
        doc.m_dProfileScale = doc.m_dProfileHeight / start.height;
    } else if (widthUsable) {
        doc.m_dProfileScale = doc.m_dProfileDiameter / (2.0 * start.maxX);
    }
}

void OnVoluteformProperties(COstrandDoc& doc, QWidget* parent, const OverlayDialogRunner& run) {
    if (!doc.HasProfile()) {
        return;
    }
    const OverlaySizeStart start = MeasureOverlayProfile(doc);
    {
        dlg3DProperties dialog(start.ratio, parent);
        dialog.m_strHeight = start.heightText;
        dialog.m_strWidth = start.widthText;
        if (run) {
            dialog.UpdateData(false);
            run(dialog);
            if (dialog.result() == QDialog::Accepted) {
                dialog.UpdateData(true);
            }
        } else {
            // Whichever way it closes, the texts it then holds are used: the user's after OK,
            // the measured ones after Escape.
            dialog.DoModal();
        }
        ApplyOverlaySize(doc, start, dialog.m_strHeight, dialog.m_strWidth, dialog.m_nSizeBy);
    }
    if (DocumentFrame* frame = doc.GetFrame()) {
        frame->ShowCutawayView();
        doc.RefreshFrame(false);
    }
}
