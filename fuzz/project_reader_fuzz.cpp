// Feeds arbitrary bytes to the project reader. Whatever it makes of them must neither crash nor
// leave the document's temporary folder, and must save into a file that reads back to the same
// values: read, save, read, save gives the same bytes twice. The input's own form (plain or
// compressed) decides how the saves are written, so both writers are tried.
//
// One difference is the format's own: a text holding a carriage return (from a "&#13;") is
// written as it is, and the parser delivers a line feed for it. Where the two saves differ, the
// plain first one must equal the second but for that, and a third save must equal the second.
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

std::vector<std::uint8_t> Saved(COstrandDoc& doc) {
    platform::MemoryArchive out;
    doc.Serialize(out);
    return out.Data();
}

// What saving again after reading saved gives: the same bytes, values and form.
std::vector<std::uint8_t> SavedAgain(COstrandDoc& copy, const std::vector<std::uint8_t>& saved,
                                     int compress) {
    copy.DeleteContents();
    platform::MemoryArchive in(saved);
    if (!project_file::ReadProject(copy, in) || copy.m_bCompress != compress) {
        std::abort();
    }
    return Saved(copy);
}

// Plain text as the parser delivers its line breaks: a carriage return and line feed, or a lone
// carriage return, as one line feed.
std::vector<std::uint8_t> WithLineFeeds(const std::vector<std::uint8_t>& text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out.push_back('\n');
        }
    }
    return out;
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

    const std::vector<std::uint8_t> first = Saved(doc);
    const std::vector<std::uint8_t> second = SavedAgain(copy, first, doc.m_bCompress);
    if (second != first && ((doc.m_bCompress == 0 && WithLineFeeds(first) != second) ||
                            SavedAgain(copy, second, doc.m_bCompress) != second)) {
        std::abort();
    }

    ForgetUserSpecies();
    return 0;
}
