// Writes the fuzzer's seeds into a folder, fresh from this build's writer, so that they always
// hold the current file format:
//   project_seed_corpus PROJECTS-FOLDER SEED-FOLDER
// The seeds: a new project; the sample project with an attachment of each kind, a project
// species with its texture, a segment in a species of its own and an overlay, plain and
// compressed; and an older file in Windows-1252, copied as it is (the writer never makes one).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "document/ostrand_doc.h"
#include "model/row_collection.h"
#include "model/segment.h"
#include "model/species.h"
#include "platform/archive.h"
#include "platform/ui.h"
#include "tests/support/scratch_folder.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

bool Save(COstrandDoc& doc, int compress, const std::filesystem::path& path) {
    doc.m_bCompress = compress;
    platform::MemoryArchive out;
    doc.Serialize(out);
    return WriteFile(path, std::string(out.Data().begin(), out.Data().end()));
}

// Small attachments keep the seeds short: the fuzzer's inputs grow no longer than its seeds.
void AddOfEachKind(COstrandDoc& doc, const std::filesystem::path& scratch) {
    auto file = [&scratch](const std::string& name, const std::string& bytes) {
        const std::string path = (scratch / name).string();
        WriteFile(path, bytes);
        return path;
    };
    g_species.AddSpecies(cSpecies::CSPECIESNODE("Seed <Burl> & \"Co\"", RGB(90, 60, 30),
                                                cSpecies::SPECIES_PROJECT,
                                                file("g.bmp", "BM grain").c_str(), 2.5, 1.25));
    CRowCollection* row = doc.GetFirstPlan()->GetFirstRow()->GetNext();
    row->m_pSegment->SetSegmentSpecies(2, "Seed <Burl> & \"Co\"");
    doc.m_supportingFiles.push_back({"cut list.pdf", file("s.pdf", "%PDF-1.4 tiny")});
    doc.m_photos.push_back({"front.jpg", file("p.jpg", std::string("\xFF\xD8\xFF\xE0", 4))});
    doc.m_strSponsorName = "Wood & Co";
    doc.m_strSponsorPictureName = "logo.png";
    doc.m_strSponsorPicturePath = file("l.png", "\x89PNG");
    doc.AddProfileNode(100, 0, 0, 1);
    doc.AddProfileNode(250, 400, 0, 0);
    doc.m_nProfileNodes = 2;
    doc.m_nProfileSteps = 8;
    doc.m_dProfileHeight = 6.5;
    doc.m_dProfileDiameter = 9.25;
    doc.m_dProfileScale = 0.015625;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PROJECTS-FOLDER SEED-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path projects = argv[1];
    const std::filesystem::path seeds = argv[2];
    platform::ScriptedUi ui;
    platform::ScopedUi scope(ui);
    ScratchFolder scratch;
    std::error_code ec;
    std::filesystem::create_directories(seeds, ec);

    COstrandDoc fresh;
    fresh.OnNewDocument();
    bool written = Save(fresh, 0, seeds / "new.tvo");

    COstrandDoc sample;
    if (!sample.OnOpenDocument((projects / "sample.tvo").string()) ||
        sample.GetFirstPlan() == nullptr || sample.GetFirstPlan()->GetFirstRow() == nullptr ||
        sample.GetFirstPlan()->GetFirstRow()->GetNext() == nullptr) {
        std::fprintf(stderr, "cannot open the sample project in %s\n", projects.c_str());
        return 1;
    }
    AddOfEachKind(sample, scratch.Path());
    written = Save(sample, 0, seeds / "full.tvo") && written;
    written = Save(sample, 1, seeds / "full_compressed.tvo") && written;
    std::filesystem::copy_file(projects / "windows1252.tvo", seeds / "windows1252.tvo",
                               std::filesystem::copy_options::overwrite_existing, ec);
    for (const auto& message : ui.Messages()) {
        std::fprintf(stderr, "%s\n", message.text.c_str());
    }
    if (!written || ec || !ui.Messages().empty()) {
        std::fprintf(stderr, "the seeds were not all written to %s\n", seeds.c_str());
        return 1;
    }
    return 0;
}
