#include "view/exchange_export.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/ring_cutting.h"
#include "model/segment.h"
#include "model/settings.h"
#include "platform/archive.h"
#include "platform/atomic_file_writer.h"
#include "platform/ui.h"
#include "view/ostrand_view.h"

namespace {

constexpr char kExchangeMagic[] = "TVOVLFRM";
constexpr int kProfileSteps = 12;
constexpr int kBaseY = 950;
constexpr double kProfileWidth = 1600.0;
constexpr double kProfileHeight = 900.0;
constexpr double kMinScale = 2.0;

std::int32_t Clamp(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A node on the axis is written one unit off it.
std::int32_t OffAxis(std::int32_t x) {
    return x == 0 ? 1 : x;
}

}  // namespace

double ExchangeProfileScale(const COstrandDoc& doc) {
    const double width = doc.GetBowlWidth();
    const double height = doc.GetBowlHeight();
    double scale = std::numeric_limits<double>::infinity();
    if (width > 0.0 && std::isfinite(width)) {
        scale = kProfileWidth / width;
    }
    if (height > 0.0 && std::isfinite(height)) {
        scale = std::min(scale, kProfileHeight / height);
    }
    // A plan without any size has nothing to scale: every node then sits at the base.
    if (!std::isfinite(scale) || scale < kMinScale) {
        scale = kMinScale;
    }
    return scale;
}

std::vector<PROFILENODE> BuildExchangeProfile(const COstrandDoc& doc) {
    std::vector<const CSegment*> rings;
    // Each ring as high as the vessel draws it, so the profile and the vessel agree, and its
    // inside as the guard passes it: an impossible ring's wall that is no number lies on the axis.
    std::vector<double> heights;
    std::vector<RingCutting> cuts;
    for (const CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        if (row->m_pSegment) {
            rings.push_back(row->m_pSegment.get());
            heights.push_back(RingBandHeight(*row));
            cuts.push_back(ComputeRingCutting(*row, g_settings));
        }
    }
    std::vector<PROFILENODE> nodes;
    if (rings.empty()) {
        return nodes;
    }
    const double scale = ExchangeProfileScale(doc);
    const auto units = [scale](double inches) { return Trunc(inches * scale); };
    const auto radius = [scale](double diameter) { return Trunc(diameter * 0.5 * scale); };
    const std::size_t last = rings.size() - 1;

    // The base on the axis, and the axis up to the top of the first ring.
    nodes.push_back({1, kBaseY, 0, 1});
    nodes.push_back({1, Clamp(std::int64_t{kBaseY} - units(heights.front())), 0, 1});

    // The inside, upwards: each ring's wider inside edge, the top ring's upper one.
    std::int64_t y = kBaseY;
    for (std::size_t i = 0; i <= last; ++i) {
        y -= units(heights[i]);
        std::int32_t x = radius(cuts[i].upperInsideDiameter);
        if (i != last) {
            x = std::max(x, radius(cuts[i].lowerInsideDiameter));
        }
        nodes.push_back({OffAxis(x), Clamp(y), 0, i == 0 || i == last ? 1 : 0});
    }

    // Across the rim.
    nodes.push_back({OffAxis(radius(rings[last]->GetUpperOutsideDiameter())), Clamp(y), 0, 1});

    // The outside, downwards: where two rings meet, the narrower of their outside edges.
    for (std::size_t i = last + 1; i-- > 0;) {
        const CSegment& ring = *rings[i];
        y += units(heights[i]);
        std::int32_t x = radius(ring.GetLowerOutsideDiameter());
        if (i != 0) {
            x = std::min(x, radius(rings[i - 1]->GetUpperOutsideDiameter()));
        }
        nodes.push_back({OffAxis(x), Clamp(y), 0, i == 0 ? 1 : 0});
    }
    return nodes;
}

void WriteExchangeFile(platform::Archive& ar, const std::vector<PROFILENODE>& nodes) {
    ar.WriteString(kExchangeMagic);
    ar.WriteInt32(1);
    ar.WriteInt32(static_cast<std::int32_t>(nodes.size()));
    ar.WriteInt32(kProfileSteps);
    ar.WriteInt32(1);
    for (const PROFILENODE& node : nodes) {
        ar.WriteInt32(node.x);
        ar.WriteInt32(node.y);
        ar.WriteInt32(node.extra);
        ar.WriteInt32(node.anchor);
    }
}

bool ExportVoluteform(const COstrandDoc* doc, ExportPrompt& prompt) {
    if (doc == nullptr) {
        return false;
    }
    const std::optional<std::string> path = prompt.AskSaveFileName({});
    if (!path || doc->GetFirstRow() == nullptr) {
        return false;
    }
    platform::MemoryArchive archive;
    WriteExchangeFile(archive, BuildExchangeProfile(*doc));
    const std::vector<std::uint8_t>& bytes = archive.Data();

    platform::AtomicFileWriter writer;
    if (!writer.Begin(*path, platform::PipeTargets::Stream)) {
        platform::CurrentUi().MessageBox("Open failed", platform::MB_OK);
        return false;
    }
    // What went into a pipe or device before a failure cannot be taken back.
    const char* format =
        writer.IsStream() ? "Cannot save %s: %s." : "Cannot save %s: %s.\nThe file is unchanged.";
    if (writer.Write(bytes.data(), bytes.size()) < 0 || !writer.Commit()) {
        writer.Abandon();
        platform::CurrentUi().MessageBox(platform::FormatMessage(format, {*path, writer.Error()}),
                                         platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    return true;
}

void COstrandView::OnExportVoluteform() {
    // The dialog has no owner window.
    FileDialogExportPrompt prompt(nullptr, kVoluteformFileType);
    OnExportVoluteform(prompt);
}

bool COstrandView::OnExportVoluteform(ExportPrompt& prompt) {
    return ExportVoluteform(GetDocument(), prompt);
}
