// Feeds arbitrary bytes to the project reader. Whatever it makes of them must neither crash nor
// leave the document's temporary folder, and must save into a file that reads back whole with
// the same plans, rows and attachments.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "document/ostrand_doc.h"
#include "document/project_file.h"
#include "model/species.h"
#include "platform/archive.h"

namespace {

// What a read left that the next one must not see: the species it added to the user's list.
void ForgetUserSpecies() {
    for (auto it = g_species.m_species.begin(); it != g_species.m_species.end();) {
        auto next = std::next(it);
        if ((it->nFlags & cSpecies::SPECIES_CUSTOM) != 0) {
            g_species.DeleteSpecies(it);
        }
        it = next;
    }
}

struct Shape {
    std::vector<std::string> plans;
    std::vector<int> rows;
    std::size_t supportingFiles = 0;
    std::size_t photos = 0;
    bool sponsorPicture = false;

    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(const COstrandDoc& doc) {
    Shape shape;
    for (const CPlan* plan = doc.GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
        shape.plans.push_back(plan->m_strName);
        shape.rows.push_back(plan->GetRowCount());
    }
    shape.supportingFiles = doc.m_supportingFiles.size();
    shape.photos = doc.m_photos.size();
    shape.sponsorPicture = !doc.m_strSponsorPicturePath.empty();
    return shape;
}

void RequireInside(const std::string& path, const std::string& folder) {
    if (!path.empty() && std::filesystem::path(path).parent_path() != folder) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One document (and temporary folder) each for the whole run.
    static COstrandDoc doc;
    static COstrandDoc copy;

    doc.DeleteContents();
    platform::MemoryArchive in(std::vector<std::uint8_t>(data, data + size));
    project_file::ReadProject(doc, in);

    RequireInside(doc.m_strSponsorPicturePath, doc.m_szTempDir);
    for (const auto* list : {&doc.m_supportingFiles, &doc.m_photos}) {
        for (const ATTACHMENTSSTRUCT& attachment : *list) {
            RequireInside(attachment.m_strPath, doc.m_szTempDir);
        }
    }

    for (int compress : {0, 1}) {
        doc.m_bCompress = compress;
        platform::MemoryArchive out;
        doc.Serialize(out);
        copy.DeleteContents();
        platform::MemoryArchive again(out.Data());
        if (!project_file::ReadProject(copy, again) || !(ShapeOf(copy) == ShapeOf(doc))) {
            std::abort();
        }
    }

    ForgetUserSpecies();
    return 0;
}
