// Pictures that cannot be wood textures. A species whose picture is absurd for a texture: a
// crafted 82-byte bitmap that announces 9 × 5,439,488 pixels (which the decoder would accept)
// once froze every paint for minutes, since each tile copied the whole picture. It is refused
// before it is decoded, the vessel is painted with the species' colour in well under a second,
// and the user is told once, after the paint rather than from inside it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QCoreApplication>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "platform/qt/image_file_qt.h"
#include "platform/texture_library.h"
#include "platform/ui.h"
#include "tests/support/crafted_bitmap.h"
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

// The peak memory of this process so far, in MiB.
long PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void PaintEveryRingWith(COstrandDoc& doc, const char* species) {
    for (CRowCollection* row = doc.GetFirstRow(); row != nullptr; row = row->GetNext()) {
        CSegment* segment = row->m_pSegment.get();
        segment->SetSpecies(species);
        for (int n = 1; n <= segment->GetSegmentCount(); ++n) {
            segment->SetSegmentSpecies(n, species);
        }
    }
}

// What a paint of the vessel told the user, once it was over. The paint must not have decoded
// anything large: the peak memory of the process, not the clock, tells, as the clock also counts
// whatever else the machine is doing.
std::vector<std::string> PaintAndCollectMessages(COstrandDoc& doc, platform::ScriptedUi& ui) {
    COstrandView view;
    view.SetDocument(&doc);
    view.resize(800, 500);
    view.show();
    const long peakBefore = PeakMiB();
    view.viewport()->grab();
    EXPECT_TRUE(ui.Messages().empty()) << "no message box from inside a paint";
    QCoreApplication::processEvents();
    // Painting again tells nothing new and decodes nothing either.
    view.viewport()->grab();
    QCoreApplication::processEvents();
    EXPECT_LT(PeakMiB() - peakBefore, 50) << "the picture was decoded";
    view.hide();
    return ui.Texts();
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
    PaintEveryRingWith(doc, kSpecies);
    // Two paints, one message, and none of the 196 MB the picture's pixels would fill.
    const std::vector<std::string> told = PaintAndCollectMessages(doc, ui);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("cannot be used as a wood texture"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("9 x 5439488"), std::string::npos);

    g_species.DeleteSpecies(g_species.Find(kSpecies));
}

// A 70-byte bitmap announcing 3 × 17,825,794 pixels was refused when stored bottom up, but the
// same picture stored top down (a negative height) passed the guard and was decoded into some
// 214 MB on every paint that met it. Either way it is refused before it is decoded, as the
// user's own species and as a project's species read back from its file.
TEST(TextureRefusal, AnAbsurdBitmapIsRefusedUndecodedWhicheverWayItsRowsAreStored) {
    platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);
    platform::InstallQtImageFileLoader();
    const std::string announced = std::to_string(testsupport::kCraftedWidth) + " x " +
                                  std::to_string(testsupport::kCraftedHeight) + " pixels";
    for (const bool topDown : {true, false}) {
        for (const bool fromProjectFile : {false, true}) {
            SCOPED_TRACE(std::string(topDown ? "top down" : "bottom up") +
                         (fromProjectFile ? ", project species" : ", user species"));
            ScratchFolder folder;
            const std::string picture = folder / "lamination.bmp";
            std::ofstream(picture, std::ios::binary) << testsupport::CraftedBitmap(topDown);
            platform::ScriptedUi ui;
            platform::ScopedUi scopedUi(ui);

            COstrandDoc doc;
            ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_TEST_DATA "/projects/vessel_40x48.tvo"));
            g_species.AddSpecies(cSpecies::CSPECIESNODE(
                kSpecies, RGB(200, 10, 10),
                fromProjectFile ? cSpecies::SPECIES_PROJECT : cSpecies::SPECIES_CUSTOM,
                picture.c_str(), 1.0, 1.0));
            PaintEveryRingWith(doc, kSpecies);
            if (fromProjectFile) {
                // Saved with the picture inside, then opened as anyone who gets the file would.
                const std::string project = folder / "crafted.tvo";
                ASSERT_TRUE(doc.OnSaveDocument(project));
                ASSERT_TRUE(doc.OnOpenDocument(project));
                const auto species = g_species.Find(kSpecies);
                ASSERT_NE(species, g_species.m_species.end());
                ASSERT_NE(species->strTexturePath, picture) << "the file's own copy";
            }

            const std::vector<std::string> told = PaintAndCollectMessages(doc, ui);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("cannot be used as a wood texture"), std::string::npos)
                << told[0];
            EXPECT_NE(told[0].find(announced), std::string::npos) << told[0];
            if (const auto species = g_species.Find(kSpecies);
                species != g_species.m_species.end()) {
                g_species.DeleteSpecies(species);
            }
        }
    }
}

// A user's species whose picture cannot be read (here, notes saved under a picture's name) was
// drawn in its colour without a word. The user is told once, after the paint.
TEST(TextureRefusal, AnUnreadablePictureIsToldOnceAfterThePaint) {
    platform::SetTextureLibraryPath(TVOTEXTURE_LIBRARY_PATH);
    platform::InstallQtImageFileLoader();
    ScratchFolder folder;
    const std::string picture = folder / "burl.jpg";
    std::ofstream(picture) << "Glue-up notes: clamp overnight.\n";
    g_species.AddSpecies(cSpecies::CSPECIESNODE(
        kSpecies, RGB(200, 10, 10), cSpecies::SPECIES_CUSTOM, picture.c_str(), 1.0, 1.0));
    platform::ScriptedUi ui;
    platform::ScopedUi scopedUi(ui);
    COstrandDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(TORNIVO_TEST_DATA "/projects/vessel_40x48.tvo"));
    PaintEveryRingWith(doc, kSpecies);

    EXPECT_EQ(PaintAndCollectMessages(doc, ui),
              std::vector<std::string>{picture + " cannot be used as a wood texture: it is not a "
                                                 "picture that can be read."});
    g_species.DeleteSpecies(g_species.Find(kSpecies));
}

}  // namespace
