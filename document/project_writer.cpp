// Writing the project file: the XML text piece by piece, straight to the archive or through
// deflate behind the marker, with attached files streamed in as base64.
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/ostrand_doc.h"
#include "document/project_file.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "platform/archive.h"
#include "platform/temp_files.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace project_file {
namespace {

// Pieces gathered before they go to the archive or the compressor, and the compressor's output
// block. Neither changes a byte of the file; larger blocks only mean fewer calls. The buffers are
// left as they come: every byte is written before it is read, and clearing them cost more than
// the rest of a small project's save.
constexpr std::size_t kStageSize = 64 * 1024;
constexpr std::size_t kOutputBlock = 64 * 1024;
constexpr std::size_t kFilePiece = 256 * 1024;
constexpr std::size_t kDirectPiece = 4096;

alloc_func g_zalloc = Z_NULL;
free_func g_zfree = Z_NULL;

[[noreturn]] void ThrowZlibError(const char* what, int result) {
    throw platform::FileException(
        platform::FileException::Generic,
        platform::FormatMessage("%s error: %d", {what, std::to_string(result)}));
}

void ShowMessageBox(std::string_view format, const std::vector<std::string>& args) {
    platform::CurrentUi().MessageBox(platform::FormatMessage(format, args), platform::MB_OK);
}

std::string Number(long long value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Colours are written as the signed 32-bit number the file format holds.
std::string ColorText(COLORREF color) {
    return Number(static_cast<std::int32_t>(color));
}

std::string Fixed(double value) {
    return numtext::FormatFixed(value, 6);
}

std::string Name(unsigned id) {
    return std::string(res::LoadString(id));
}

// The text with each of the characters named written as its reference, in one pass: a value of
// megabytes of '&' costs what its length does.
std::string WithReferences(std::string text, std::string_view characters) {
    if (text.find_first_of(characters) == std::string::npos) {
        return text;
    }
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (characters.find(c) == std::string_view::npos) {
            out += c;
            continue;
        }
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\t':
                out += "&#9;";
                break;
            case '\n':
                out += "&#10;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Element content.
std::string Text(const char* text) {
    return EscapeXmlText(MakeXmlSafe(EmptyIfNull(text)));
}
std::string Text(const std::string& text) {
    return Text(text.c_str());
}

// Attribute values: the parser turns a raw TAB, line feed or carriage return in a value into a
// space, so those are written as references to come back as they were.
std::string Attribute(const std::string& text) {
    return WithReferences(MakeXmlSafe(EmptyIfNull(text.c_str())), "&<\">\t\n\r");
}
std::string Attribute(const char* text) {
    return Attribute(std::string(EmptyIfNull(text)));
}

// The text of the file, written to the archive directly or deflated at level 9.
class ProjectTextWriter {
public:
    ProjectTextWriter(platform::Archive& ar, bool compress) : m_ar(ar), m_bCompress(compress) {
        if (!m_bCompress) {
            return;
        }
        m_z.zalloc = g_zalloc;
        m_z.zfree = g_zfree;
        m_z.opaque = Z_NULL;
        const int result = deflateInit(&m_z, 9);
        if (result != Z_OK) {
            ThrowZlibError("deflateInit", result);
        }
        m_bStreamOpen = true;
        m_block = std::make_unique_for_overwrite<std::uint8_t[]>(kOutputBlock);
        m_ar.Write(kCompressMarker, sizeof kCompressMarker);
    }

    ~ProjectTextWriter() {
        if (m_bStreamOpen) {
            deflateEnd(&m_z);
        }
    }

    ProjectTextWriter(const ProjectTextWriter&) = delete;
    ProjectTextWriter& operator=(const ProjectTextWriter&) = delete;

    // Pieces of any length are written whole.
    void WriteProjectText(std::string_view text) {
        // Large pieces (the encoder's) need no gathering: they go on as they are.
        if (text.size() >= kDirectPiece) {
            FlushStage();
            Emit(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
            return;
        }
        if (m_nStaged + text.size() > kStageSize) {
            FlushStage();
        }
        std::memcpy(m_stage.get() + m_nStaged, text.data(), text.size());
        m_nStaged += text.size();
    }

    // The encoder's sink.
    static void WriteEncodedText(const char* text, std::size_t count, void* context) {
        static_cast<ProjectTextWriter*>(context)->WriteProjectText(std::string_view(text, count));
    }

    void Finish() {
        FlushStage();
        if (!m_bCompress) {
            return;
        }
        Deflate(nullptr, 0, Z_FINISH);
        m_bStreamOpen = false;
        const int result = deflateEnd(&m_z);
        if (result != Z_OK) {
            ThrowZlibError("deflateEnd", result);
        }
    }

private:
    void FlushStage() {
        if (m_nStaged > 0) {
            const std::size_t count = m_nStaged;
            m_nStaged = 0;
            Emit(m_stage.get(), count);
        }
    }

    void Emit(const std::uint8_t* bytes, std::size_t count) {
        if (m_bCompress) {
            Deflate(bytes, count, Z_NO_FLUSH);
        } else {
            m_ar.Write(bytes, count);
        }
    }

    void Deflate(const std::uint8_t* bytes, std::size_t count, int flush) {
        m_z.next_in = const_cast<Bytef*>(bytes);
        m_z.avail_in = static_cast<uInt>(count);
        for (;;) {
            m_z.next_out = m_block.get();
            m_z.avail_out = static_cast<uInt>(kOutputBlock);
            const int result = deflate(&m_z, flush);
            if (result < 0 && result != Z_BUF_ERROR) {
                ThrowZlibError("deflate", result);
            }
            const std::size_t produced = kOutputBlock - m_z.avail_out;
            if (produced > 0) {
                m_ar.Write(m_block.get(), produced);
            }
            if (flush == Z_FINISH) {
                if (result == Z_STREAM_END) {
                    return;
                }
                if (result == Z_BUF_ERROR && produced == 0) {
                    ThrowZlibError("deflate", result);  // no progress: it would never end
                }
            } else if (m_z.avail_out != 0) {
                return;  // all input taken and nothing more pending
            }
        }
    }

    platform::Archive& m_ar;
    bool m_bCompress;
    z_stream m_z{};
    bool m_bStreamOpen = false;
    std::unique_ptr<std::uint8_t[]> m_stage =
        std::make_unique_for_overwrite<std::uint8_t[]>(kStageSize);
    std::size_t m_nStaged = 0;
    std::unique_ptr<std::uint8_t[]> m_block;
};

// The segments 1 ... count of a row whose records hold a species of their own, in order.
// Only records that exist are looked at: a count read from a file can be huge.
std::vector<std::pair<int, const char*>> OwnSpecies(const CSegment& segment, int count) {
    std::vector<std::pair<int, const char*>> own;
    for (const auto& record : segment.GetIndividualSegments()) {
        if (record->m_nNumber >= 1 && record->m_nNumber <= count &&
            record->GetSpecies() != nullptr) {
            own.emplace_back(record->m_nNumber, record->GetSpecies());
        }
    }
    std::sort(own.begin(), own.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return own;
}

// Every textured species with an image file that a segment uses, once, in the order the
// segments meet them: the images the file carries.
std::vector<const cSpecies::CSPECIESNODE*> UsedTexturedSpecies(const COstrandDoc& doc) {
    std::vector<const cSpecies::CSPECIESNODE*> used;
    std::set<std::string> handled;
    auto handle = [&](const char* speciesName) {
        const auto found = g_species.Find(speciesName);
        if (found == g_species.m_species.end() || !found->bTextured ||
            !handled.insert(found->strName).second) {
            return;
        }
        // The node's own image file; a species without one has no image to carry.
        if (!found->strTexturePath.empty()) {
            used.push_back(&*found);
        }
    };
    for (CPlan* plan = doc.GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
        for (CRowCollection* row = plan->GetFirstRow(); row != nullptr; row = row->GetNext()) {
            const CSegment* segment = row->m_pSegment.get();
            if (segment == nullptr) {
                continue;
            }
            const int count = segment->GetSegmentCount();
            int next = 1;  // the first segment not looked at yet
            for (const auto& [number, species] : OwnSpecies(*segment, count)) {
                if (number > next) {
                    handle(segment->GetSpecies());
                }
                handle(species);
                next = number + 1;
            }
            if (next <= count) {
                handle(segment->GetSpecies());
            }
        }
    }
    return used;
}

// A project species' image is the project's own copy (extracted from the file, or made from a
// sibling program's picture); a user species' is the user's file.
bool IsProjectCopy(const cSpecies::CSPECIESNODE& species) {
    return (species.nFlags & cSpecies::SPECIES_PROJECT) != 0;
}

// The open itself refuses what is no regular file; a look at the path first would only repeat it.
bool IsReadable(const std::string& path) {
    platform::File file;
    return !path.empty() && file.OpenForReading(path);
}

// An attached file whose only copy is the one in the temporary folder.
struct AttachedCopy {
    const char* kind;  // as the question names it
    const std::string& name;
    const std::string& path;
};

std::vector<AttachedCopy> AttachedCopies(const COstrandDoc& doc) {
    std::vector<AttachedCopy> copies;
    if (!doc.m_strSponsorPicturePath.empty()) {
        copies.push_back(
            {"sponsor picture", doc.m_strSponsorPictureName, doc.m_strSponsorPicturePath});
    }
    for (const cSpecies::CSPECIESNODE* species : UsedTexturedSpecies(doc)) {
        if (IsProjectCopy(*species)) {
            copies.push_back({"image of the species", species->strName, species->strTexturePath});
        }
    }
    for (const ATTACHMENTSSTRUCT& file : doc.m_supportingFiles) {
        copies.push_back({"supporting file", file.m_strName, file.m_strPath});
    }
    for (const ATTACHMENTSSTRUCT& photo : doc.m_photos) {
        copies.push_back({"photo", photo.m_strName, photo.m_strPath});
    }
    return copies;
}

// Before anything is written: an attached file whose copy has gone (a cleaner of temporary
// files, a full disk) would be lost for good once the project is saved without it, so the user
// is asked first. Returns the paths the save leaves out; throws platform::SaveCancelled when the
// user would rather keep the file on disk as it is.
std::set<std::string> AskAboutLostCopies(const COstrandDoc& doc) {
    std::vector<AttachedCopy> lost;
    for (const AttachedCopy& copy : AttachedCopies(doc)) {
        if (!IsReadable(copy.path)) {
            lost.push_back(copy);
        }
    }
    if (lost.empty()) {
        return {};
    }
    std::string question;
    if (lost.size() == 1) {
        question = platform::FormatMessage(
            "The %s \"%s\" can no longer be read: its copy in the program's temporary folder "
            "(%s) is missing or unreadable.\n\nSave the project without it?\nChoose No to leave "
            "the project file on disk as it is.",
            {lost.front().kind, lost.front().name, lost.front().path});
    } else {
        // A folder emptied by a cleaner takes every copy: the box names a screenful of them.
        constexpr std::size_t kListed = 12;
        std::string list;
        for (std::size_t i = 0; i < lost.size() && i < kListed; ++i) {
            list += platform::FormatMessage("    %s \"%s\" (%s)\n",
                                            {lost[i].kind, lost[i].name, lost[i].path});
        }
        if (lost.size() > kListed) {
            list += platform::FormatMessage("    and %d more\n",
                                            {std::to_string(lost.size() - kListed)});
        }
        question =
            "These attached files can no longer be read: their copies in the program's "
            "temporary folder are missing or unreadable.\n\n" +
            list +
            "\nSave the project without them?\nChoose No to leave the project file on "
            "disk as it is.";
    }
    const int answer = platform::CurrentUi().MessageBox(
        question, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    if (answer != platform::IDYES) {
        throw platform::SaveCancelled();
    }
    std::set<std::string> leftOut;
    for (const AttachedCopy& copy : lost) {
        leftOut.insert(copy.path);
    }
    return leftOut;
}

class ProjectWriter {
public:
    ProjectWriter(COstrandDoc& doc, platform::Archive& ar, std::set<std::string> leftOut)
        : m_doc(doc), m_out(ar, doc.m_bCompress != 0), m_leftOut(std::move(leftOut)) {}

    void Write() {
        Put("<?xml version=\"1.0\"?>\n");
        Put("<TornivoProject>\n");
        WriteProjectProperties();
        WriteSponsor();
        WriteSpeciesImages();
        WriteSplineXml();
        WritePlans();
        WriteAttachments(m_doc.m_supportingFiles, "Instruction");
        WriteAttachments(m_doc.m_photos, "Photo");
        WriteThreeDProfile();
        Put("</TornivoProject>\n");
        m_out.Finish();
    }

private:
    void Put(std::string_view text) { m_out.WriteProjectText(text); }

    void WriteProjectProperties() {
        const std::string properties = Name(res::IDS_XML_PROJECT_PROPERTIES);
        Put("<" + properties + ">\n");
        auto textElement = [this](unsigned id, const std::string& text) {
            if (!text.empty()) {
                const std::string name = Name(id);
                Put("\t<" + name + ">" + Text(text) + "</" + name + ">\n");
            }
        };
        textElement(res::IDS_XML_COMMENT, m_doc.m_strComment);
        textElement(res::IDS_XML_AUTHOR, m_doc.m_strAuthor);
        textElement(res::IDS_XML_VERT_SPECIES, m_doc.m_strVertSpecies);
        const std::string autoCalc = Name(res::IDS_XML_AUTO_CALC_OPEN_SEG);
        Put("\t<" + autoCalc + " percent=\"" + Number(m_doc.m_nOpenSegPercent) + "\">" +
            Number(m_doc.m_bAutoCalcOpenSeg ? 1 : 0) + "</" + autoCalc + ">\n");
        const std::string autoRepeat = Name(res::IDS_XML_AUTO_REPEAT);
        Put("\t<" + autoRepeat + " count=\"" + Number(m_doc.m_nRepeatCount) + "\">" +
            Number(m_doc.m_bAutoRepeat) + "</" + autoRepeat + ">\n");
        Put("</" + properties + ">\n");
    }

    void WriteSponsor() {
        if (m_doc.m_strSponsorPicturePath.empty()) {
            return;
        }
        const std::string sponsor = Name(res::IDS_XML_SPONSOR);
        const std::string name = Name(res::IDS_XML_NAME);
        const std::string url = Name(res::IDS_XML_URL);
        const std::string picture = Name(res::IDS_XML_PICTURE);
        Put("<" + sponsor + ">\n");
        Put("\t<" + name + ">" + Text(m_doc.m_strSponsorName) + "</" + name + ">\n");
        Put("\t<" + url + ">" + Text(m_doc.m_strSponsorUrl) + "</" + url + ">\n");
        WriteAttachedCopy(
            m_doc.m_strSponsorPictureName, m_doc.m_strSponsorPicturePath,
            "\t<" + picture + " name=\"" + Attribute(m_doc.m_strSponsorPictureName) + "\">",
            "</" + picture + ">\n");
        Put("</" + sponsor + ">\n");
    }

    void WriteSpeciesImages() {
        const std::string customSpecies = Name(res::IDS_XML_CUSTOM_SPECIES);
        Put("<" + customSpecies + ">\n");
        for (const cSpecies::CSPECIESNODE* species : UsedTexturedSpecies(m_doc)) {
            const std::string start = "\t<Species name=\"" + Attribute(species->strName) +
                                      "\" RGB=\"" + ColorText(species->crColor) + "\" cx=\"" +
                                      Fixed(species->dWidth) + "\" cy=\"" +
                                      Fixed(species->dHeight) + "\">";
            if (IsProjectCopy(*species)) {
                WriteAttachedCopy(species->strName, species->strTexturePath, start,
                                  "\t</Species>\n");
            } else if (!WriteEmbeddedFile(species->strTexturePath, start, "\t</Species>\n")) {
                // The user's own species keeps its own image file, wherever that went.
                ShowMessageBox("Unable to open %s.  Discarding.", {species->strTexturePath});
            }
        }
        Put("</" + customSpecies + ">\n");
    }

    void WriteSplineXml() {
        if (!m_doc.HasProfile()) {
            return;
        }
        Put("<Spline nodes=\"" + Number(m_doc.m_nProfileNodes) + "\" steps=\"" +
            Number(m_doc.m_nProfileSteps) + "\" height=\"" + Fixed(m_doc.m_dProfileHeight) +
            "\" diameter=\"" + Fixed(m_doc.m_dProfileDiameter) + "\" dpi=\"" +
            Fixed(m_doc.m_dProfileScale) + "\">\n");
        for (const PROFILENODE& node : m_doc.m_profile) {
            Put("\t<Point x=\"" + Number(node.x) + "\" y=\"" + Number(node.y) + "\" anchor=\"" +
                Number(node.anchor) + "\"/>\n");
        }
        Put("</Spline>\n");
    }

    void WritePlans() {
        const std::string species = Name(res::IDS_XML_SPECIES);
        const std::string segmentName = Name(res::IDS_XML_SEGMENT);
        const std::string_view notesPrompt = res::LoadString(res::IDS_NOTES_PROMPT);
        for (CPlan* plan = m_doc.GetFirstPlan(); plan != nullptr; plan = plan->GetNext()) {
            Put("<Plan name=\"" + Attribute(plan->m_strName) + "\" number=\"" +
                Number(plan->GetRowCount()) + "\">\n");
            std::int16_t number = 0;
            for (CRowCollection* row = plan->GetFirstRow(); row != nullptr; row = row->GetNext()) {
                number = static_cast<std::int16_t>(number + 1);
                CSegment* segment = row->m_pSegment.get();
                const RINGTYPE& type = RingTypeEntry(row->m_nType);
                if (segment == nullptr || type.pDims == nullptr) {
                    continue;  // a row without a ring type has nothing to write
                }
                const std::string ringName = Name(type.nXmlTagId);
                const std::string ringSpecies = EmptyIfNull(segment->GetSpecies());
                Put("\t<Row number=\"" + Number(number) + "\">\n");
                Put("\t\t<" + ringName + ">\n");
                for (const auto& [n, own] : OwnSpecies(*segment, segment->GetSegmentCount())) {
                    if (ringSpecies != own) {
                        Put("\t\t\t<" + segmentName + " num=\"" + Number(n) + "\" species=\"" +
                            Attribute(own) + "\"/>\n");
                    }
                }
                for (int k = 0; k < kRowValueCount && type.pDims[k].nLabelId != 0; ++k) {
                    const std::string dimension = Name(type.pDims[k].nXmlTagId);
                    std::string piece = "\t\t\t<" + dimension;
                    if (type.pDims[k].nLabelId == res::IDS_SPECIES) {
                        const auto found = g_species.Find(ringSpecies.c_str());
                        if (found != g_species.m_species.end() &&
                            (found->nFlags & cSpecies::SPECIES_CUSTOM) != 0) {
                            piece += " RGB=\"" + ColorText(found->crColor) + "\"";
                        }
                        piece += ">" + Text(ringSpecies);
                    } else {
                        piece += ">" + Fixed(row->m_dValues[k]);
                    }
                    piece += "</" + dimension + ">\n";
                    Put(piece);
                }
                const char* notes = row->GetNotes();
                if (notes != nullptr && *notes != '\0' && !EqualsIgnoringCase(notes, notesPrompt)) {
                    Put("\t\t\t<Notes>" + Text(notes) + "</Notes>\n");
                }
                Put("\t\t</" + ringName + ">\n");
                Put("\t</Row>\n");
            }
            Put("</Plan>\n");
        }
    }

    void WriteAttachments(const std::list<ATTACHMENTSSTRUCT>& attachments, const char* element) {
        const std::string name = element;
        for (const ATTACHMENTSSTRUCT& attachment : attachments) {
            WriteAttachedCopy(attachment.m_strName, attachment.m_strPath,
                              "<" + name + " name=\"" + Attribute(attachment.m_strName) + "\">",
                              "</" + name + ">\n");
        }
    }

    // An attached file, unless the user agreed to leave it out. One that went after the
    // question was asked stops the save: it would be lost without a word.
    void WriteAttachedCopy(const std::string& name, const std::string& path,
                           const std::string& start, std::string_view end) {
        if (m_leftOut.count(path) != 0) {
            return;
        }
        if (!WriteEmbeddedFile(path, start, end)) {
            throw platform::FileException(
                platform::FileException::FileNotFound,
                platform::FormatMessage("Unable to open %s at %s.", {name, path}));
        }
    }

    void WriteThreeDProfile() {
        if (!m_doc.HasProfile()) {
            return;
        }
        Put("<ThreeDProfile>\n");
        for (const PROFILENODE& node : m_doc.m_profile) {
            Put("\t<Point x=\"" + Number(node.x) + "\" y=\"" + Number(node.y) + "\" anchor=\"" +
                Number(node.anchor) + "\"/>\n");
        }
        Put("</ThreeDProfile>\n");
    }

    // The element's start, the file as base64 and the element's end; nothing when the file
    // cannot be opened. A read error ends the data early, as the end of the file would.
    bool WriteEmbeddedFile(const std::string& path, const std::string& start,
                           std::string_view end) {
        platform::File file;
        if (path.empty() || !file.OpenForReading(path)) {
            return false;
        }
        Put(start);
        if (!m_piece) {
            m_piece = std::make_unique_for_overwrite<std::uint8_t[]>(kFilePiece);
        }
        m_encoder.Begin(&ProjectTextWriter::WriteEncodedText, &m_out);
        for (;;) {
            const std::ptrdiff_t got = file.Read(m_piece.get(), kFilePiece);
            if (got <= 0) {
                break;
            }
            m_encoder.Encode(m_piece.get(), static_cast<std::size_t>(got));
        }
        m_encoder.Finish();
        file.Close();
        Put(end);
        return true;
    }

    COstrandDoc& m_doc;
    ProjectTextWriter m_out;
    CBase64Encoder m_encoder;
    std::unique_ptr<std::uint8_t[]> m_piece;  // made at the first attached file
    std::set<std::string> m_leftOut;          // paths of attached files the user agreed to lose
};

}  // namespace

void WriteProject(COstrandDoc& doc, platform::Archive& ar) {
    std::set<std::string> leftOut = AskAboutLostCopies(doc);
    platform::WaitCursor wait;
    ProjectWriter(doc, ar, std::move(leftOut)).Write();
}

void SetCompressorAllocator(alloc_func allocate, free_func release) {
    g_zalloc = allocate;
    g_zfree = release;
}

std::string MakeXmlSafe(std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 0x20 && u < 0x80) || c == '\t' || c == '\n' || c == '\r';
    });
    if (plain) {
        return std::string(text);
    }
    std::string mended;
    Utf8Mender mender;
    auto append = [](const char* bytes, std::size_t count, void* context) {
        static_cast<std::string*>(context)->append(bytes, count);
    };
    mender.Mend(text.data(), text.size(), append, &mended);
    mender.Finish(append, &mended);

    std::string safe;
    safe.reserve(mended.size());
    for (std::size_t i = 0; i < mended.size(); ++i) {
        const auto u = static_cast<unsigned char>(mended[i]);
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r') {
            continue;
        }
        // U+FFFE and U+FFFF are no characters at all to the parser.
        if (u == 0xEF && i + 2 < mended.size() &&
            static_cast<unsigned char>(mended[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(mended[i + 2]) & 0xFE) == 0xBE) {
            i += 2;
            continue;
        }
        safe += mended[i];
    }
    return safe;
}

}  // namespace project_file

std::string EscapeXmlText(std::string text) {
    return project_file::WithReferences(std::move(text), "&<\">");
}
