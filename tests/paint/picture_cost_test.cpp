// What pictures cost when the vessel is painted with them. Twenty species made of pictures of a
// few bytes that announce millions of pixels (a 35-byte GIF and a 70-byte BMP of 8192 × 8192,
// an 8 KB PNG of 16384 × 4096) once took 40 s and 1.1 GB for one paint of a bowl, and every
// later paint decoded them all again, since the catalogue keeps only three textures. The work
// of a paint is counted in pictures decoded, not by the clock.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdint>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "model/texture_bitmap.h"
#include "platform/gdi/image_file.h"
#include "platform/qt/image_file_qt.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tiny_pictures.h"
#include "view/ostrand_view.h"

namespace {

constexpr int kSpeciesCount = 20;

std::string SpeciesName(int i) {
    return "Tiny " + std::to_string(i);
}

// Each ring in one species and its segments in turn in all of them, so that every paint asks
// the catalogue for far more textures than it keeps.
void PaintWithAll(COstrandDoc& doc) {
    int r = 0;
    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext(), ++r) {
        CSegment* segment = row->m_pSegment.get();
        segment->SetSpecies(SpeciesName(r % kSpeciesCount).c_str());
        for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
            segment->SetSegmentSpecies(n, SpeciesName((r + n) % kSpeciesCount).c_str());
        }
    }
}

TEST(PictureCost, TwentyTinyPictureSpeciesAreEachDecodedOnceAtTheSizeDrawn) {
    platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);
    platform::InstallQtImageFileLoader();
    ScratchFolder folder;
    const std::vector<std::string> pictures =
        testsupport::WriteTinyPictures(folder.Path(), kSpeciesCount);
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);
    COstrandDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_TEST_DATA "/projects/vessel_40x48.tvo"));
    // The project's own species, as its file brings them.
    for (int i = 0; i < kSpeciesCount; ++i) {
        g_species.AddSpecies(cSpecies::CSPECIESNODE(SpeciesName(i).c_str(), RGB(120, 80, 40),
                                                    cSpecies::SPECIES_PROJECT, pictures[i].c_str(),
                                                    1.0, 1.0));
    }
    PaintWithAll(doc);

    COstrandView view;
    view.SetDocument(&doc);
    view.resize(800, 500);
    view.show();
    // The GIFs hold too little for what they announce: their headers refuse them, and they
    // reach no decoder.
    const std::size_t gifs = (kSpeciesCount + 2) / 3;
    const std::uint64_t decoded = kSpeciesCount - gifs;
    const std::uint64_t before = platform::ImageDecodeCount();
    view.viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::ImageDecodeCount() - before, decoded)
        << "each other picture reaches the decoder once";
    view.viewport()->grab();
    view.viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(platform::ImageDecodeCount() - before, decoded) << "later paints decode nothing";
    // Each GIF is told once, after the paint. (The memory a paint takes is judged in a process
    // of its own, where nothing else has run.)
    const std::vector<std::string> refused = ui.Texts();
    EXPECT_EQ(refused.size(), gifs);
    for (const std::string& text : refused) {
        EXPECT_NE(text.find("its picture of 8192 x 8192 pixels is too large."), std::string::npos)
            << text;
    }
    view.hide();
    g_species.PurgeProjectSpecies();
}

}  // namespace
