// Fault guarded here: the cutting summary laid out a row's whole note, 8 MB in 5.5 s and 316 MB,
// though the vessel's comment was already cut to what shows: the bound sat in one caller. Each
// text a file hands over (notes, plan names, species names, the comment) is now bounded by the
// drawing surface itself; every display mode and a printed summary are drawn here with megabytes
// in each, and the recorder sees only bounded text and the measurer only bounded work.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/ostrand_doc.h"
#include "model/settings.h"
#include "model/species.h"
#include "platform/gdi/recording_dc.h"
#include "resources/string_ids.h"
#include "tests/support/ring_defaults.h"
#include "view/ostrand_view.h"

namespace {

using platform::DeviceCaps;
using platform::RecordedCall;
using platform::RecordingDC;

// Counts the bytes measured.
class CountingMeasurer : public platform::FixedWidthMeasurer {
public:
    int Width(const platform::DeviceFont& font, std::string_view text) const override {
        m_measured += text.size();
        return FixedWidthMeasurer::Width(font, text);
    }
    mutable std::size_t m_measured = 0;
};

class HugeText : public testing::Test {
protected:
    HugeText() : m_quality(g_settings.m_nDisplayQuality) { g_settings.m_nDisplayQuality = 0; }
    ~HugeText() override {
        g_settings.m_nDisplayQuality = m_quality;
        g_species.PurgeProjectSpecies();
    }

    void SetUp() override {
        ASSERT_TRUE(m_doc.OnNewDocument());
        m_view.SetDocument(&m_doc);
    }

    int m_quality;
    COstrandDoc m_doc;
    COstrandView m_view;
};

TEST_F(HugeText, EveryTextDrawnIsBoundedWhereItIsDrawn) {
    const std::string note = std::string(8 << 20, 'w') + " the end";
    const std::string name(1 << 20, 'P');
    const std::string species(1 << 20, 'S');
    std::string comment;
    for (int i = 0; i < (1 << 18); ++i) {
        comment += "line\r\n";
    }
    m_doc.SetComment(comment.c_str(), false);
    m_doc.AddPlan(name.c_str());
    for (std::uint16_t type : {res::IDS_RING_DISK, res::IDS_RING_FLAT, res::IDS_RING_FLAT}) {
        m_doc.AppendRow(0, type, testsupport::Defaults(type), note.c_str(), species.c_str(), false);
    }

    for (const bool printing : {false, true}) {
        for (int mode : {VIEW_VESSEL, VIEW_CUTAWAY, VIEW_SEGMENT, VIEW_SUMMARY, VIEW_RING}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (printing ? ", printed" : ""));
            m_doc.m_nViewMode = mode;
            const auto measurer = std::make_shared<CountingMeasurer>();
            RecordingDC dc(DeviceCaps{.width = 1000, .height = 800, .printing = printing},
                           measurer);
            m_view.RenderTo(&dc, 1000, 800);
            std::size_t texts = 0;
            for (const RecordedCall& call : dc.Calls()) {
                if (call.name == "DrawText" || call.name == "TextOut") {
                    ++texts;
                    EXPECT_LT(call.text.size(), 16u * 1024u) << call.line.substr(0, 80);
                }
            }
            EXPECT_GT(texts, 0u);
            // Each of these texts whole is a megabyte or more.
            EXPECT_LT(measurer->m_measured, 1u << 20);
        }
    }
}

}  // namespace
