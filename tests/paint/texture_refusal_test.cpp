// A species whose picture is absurd for a texture: a crafted 82-byte bitmap that announces
// 9 × 5,439,488 pixels (which the decoder would accept) once froze every paint for minutes,
// since each tile copied the whole picture. It is refused before it is decoded, the vessel is
// painted with the species' colour in well under a second, and the user is told once, after the
// paint rather than from inside it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdint>
#include <fstream>
#include <string>

#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "platform/qt/image_file_qt.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "tests/support/scratch_folder.h"
#include "view/ostrand_view.h"

namespace {

constexpr const char* kSpecies = "Crafted Strip";

std::string WriteCraftedBitmap(const ScratchFolder& folder) {
    unsigned char bytes[82] = {'B', 'M'};
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<unsigned char>(v >> (8 * i));
        }
    };
    put32(2, sizeof bytes);
    put32(10, 62);       // pixels after the header and two palette entries
    put32(14, 40);       // header size
    put32(18, 9);        // width
    put32(22, 5439488);  // height
    bytes[26] = 1;       // planes
    bytes[28] = 1;       // bits per pixel
    put32(58, 0xFFFFFF);
    const std::string path = folder / "strip.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return path;
}

TEST(TextureRefusal, CraftedPictureIsRefusedAndReportedOnceAfterThePaint) {
    platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);
    platform::InstallQtImageFileLoader();
    ScratchFolder folder;
    g_species.AddSpecies(cSpecies::CSPECIESNODE(kSpecies, RGB(200, 10, 10),
                                                cSpecies::SPECIES_CUSTOM,
                                                WriteCraftedBitmap(folder).c_str(), 1.0, 1.0));
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);

    COstrandDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_TEST_DATA "/projects/vessel_40x48.tvo"));
    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        CSegment* segment = row->m_pSegment.get();
        segment->SetSpecies(kSpecies);
        for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
            segment->SetSegmentSpecies(n, kSpecies);
        }
    }
    COstrandView view;
    view.SetDocument(&doc);
    view.resize(800, 500);
    view.show();

    QElapsedTimer timer;
    timer.start();
    view.viewport()->grab();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_TRUE(ui.Messages().empty()) << "no message box from inside a paint";
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.Messages().size(), 1u);
    EXPECT_NE(ui.Messages()[0].text.find("cannot be used as a wood texture"), std::string::npos)
        << ui.Messages()[0].text;
    EXPECT_NE(ui.Messages()[0].text.find("9 x 5439488"), std::string::npos);

    // Painting again tells nothing new.
    view.viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.Messages().size(), 1u);

    view.hide();
    g_species.DeleteSpecies(g_species.Find(kSpecies));
}

}  // namespace
