// Reading the project file: bytes from the archive, inflated when they follow the marker, made
// valid UTF-8, parsed by expat, and turned into the document by the three callbacks.
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/ostrand_doc.h"
#include "document/project_file.h"
#include "model/model_text.h"
#include "model/number_text.h"
#include "model/ring_cutting.h"
#include "platform/archive.h"
#include "platform/temp_files.h"
#include "platform/ui.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace project_file {
namespace {

// Pieces of the archive and the inflated blocks handed on. Larger than the file format needs,
// for fewer calls; memory stays small either way.
constexpr std::size_t kReadPiece = 64 * 1024;
constexpr std::size_t kInflateBlock = 64 * 1024;

constexpr COLORREF kDefaultSpeciesColor = 4210752;  // RGB(64, 64, 64)

constexpr std::string_view kNotEnoughMemory =
    "NOT ENOUGH MEMORY.  Please close all applications and try again";

base64::RetryPause g_extractRetryPause = base64::SleepPause;
FreeSpaceProbe g_freeSpaceProbe = nullptr;

void ShowMessageBox(std::string_view format, const std::vector<std::string>& args) {
    platform::CurrentUi().MessageBox(platform::FormatMessage(format, args), platform::MB_OK);
}

std::string Number(long long value) {
    return std::to_string(value);
}

int ToInt(const char* text) {
    return static_cast<int>(
        std::clamp<std::int64_t>(numtext::ParseLeadingInt64(EmptyIfNull(text)), INT_MIN, INT_MAX));
}

// A colour is a 32-bit long in the file; anything larger is held at its limit.
COLORREF ToColor(const char* text) {
    return static_cast<COLORREF>(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        numtext::ParseLeadingInt64(EmptyIfNull(text)), std::numeric_limits<std::int32_t>::min(),
        std::numeric_limits<std::int32_t>::max())));
}

double ToDouble(const char* text) {
    return numtext::ParseLeadingDouble(EmptyIfNull(text));
}

std::string SizeText(std::uint64_t bytes) {
    constexpr double kMegabyte = 1024.0 * 1024.0;
    const double megabytes = static_cast<double>(bytes) / kMegabyte;
    if (megabytes >= 1024.0) {
        return numtext::FormatFixed(megabytes / 1024.0, 1) + " GB";
    }
    return numtext::FormatFixed(megabytes, 1) + " MB";
}

// The attached files would leave the disk of the temporary folder (nearly) full: the open is
// refused as a whole, and what was extracted goes with the emptied document. need is what the
// file's size says they take at most, when that is known.
[[noreturn]] void RefuseForSpace(const CXMLReadContext& ctx, std::optional<std::uint64_t> need) {
    const std::string& folder = ctx.m_pDoc->m_szTempDir;
    const std::string what =
        need ? platform::FormatMessage("its attached files take up to %s, and %s is free",
                                       {SizeText(*need), SizeText(ctx.m_nFreeSpace)})
             : platform::FormatMessage(
                   "its attached files take more than the %s that can be used there (%s is free)",
                   {SizeText(ctx.m_nExtractBudget), SizeText(ctx.m_nFreeSpace)});
    throw platform::FileException(
        platform::FileException::DiskFull,
        platform::FormatMessage("Opening this project would leave the disk of the program's "
                                "temporary folder (%s) full or nearly full: %s.\nThe project was "
                                "not opened. Free some space on that disk and open it again.",
                                {folder, what}));
}

// --- UTF-8 ---

// The length (1 ... 4) of the valid UTF-8 sequence at p; 0 when the bytes there are none; -1
// when they could be one but the available bytes end first.
int SequenceLength(const unsigned char* p, std::size_t available) {
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        return 1;
    }
    int length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead == 0xE0) {
        length = 3;
        low = 0xA0;  // no overlong forms
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        length = 3;
    } else if (lead == 0xED) {
        length = 3;
        high = 0x9F;  // no surrogates
    } else if (lead == 0xF0) {
        length = 4;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        length = 4;
    } else if (lead == 0xF4) {
        length = 4;
        high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        if (static_cast<std::size_t>(i) >= available) {
            return -1;
        }
        const unsigned char c = p[i];
        if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF)) {
            return 0;
        }
    }
    return length;
}

// How many bytes from p on are valid UTF-8.
std::size_t ValidPrefix(const unsigned char* p, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        // Eight plain ASCII bytes at a time: most of any project is base64.
        while (count - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if ((word & 0x8080808080808080ull) != 0) {
                break;
            }
            i += 8;
        }
        if (i == count) {
            break;
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = SequenceLength(p + i, count - i);
        if (length <= 0) {
            return i;
        }
        i += static_cast<std::size_t>(length);
    }
    return count;
}

// --- Element names ---

using Kind = CXMLReadContext::ElementKind;

// What the reader knows about an element name.
struct NameInfo {
    Kind kind = CXMLReadContext::kOther;
    int ringType = -1;   // index in kRingTypes of a ring-type element
    bool known = false;  // the reader does something with the element
};

const std::unordered_map<std::string_view, NameInfo>& KnownNames() {
    static const auto names = [] {
        std::unordered_map<std::string_view, NameInfo> map;
        map["Row"].kind = CXMLReadContext::kRow;
        map["Spline"].kind = CXMLReadContext::kSpline;
        map["ThreeDProfile"].kind = CXMLReadContext::kThreeDProfile;
        map[res::LoadString(res::IDS_XML_PROJECT_PROPERTIES)].kind =
            CXMLReadContext::kProjectProperties;
        map[res::LoadString(res::IDS_XML_SPONSOR)].kind = CXMLReadContext::kSponsor;
        map[res::LoadString(res::IDS_XML_CUSTOM_SPECIES)].kind = CXMLReadContext::kCustomSpecies;
        // Elements whose text the reader uses; the text of any other is never kept.
        for (const unsigned id : {res::IDS_XML_COPYRIGHT, res::IDS_XML_COMMENT, res::IDS_XML_AUTHOR,
                                  res::IDS_XML_VERT_SPECIES, res::IDS_XML_AUTO_CALC_OPEN_SEG,
                                  res::IDS_XML_AUTO_REPEAT, res::IDS_XML_NAME, res::IDS_XML_URL}) {
            map[res::LoadString(id)].kind = CXMLReadContext::kText;
        }
        map["Notes"].kind = CXMLReadContext::kText;
        for (int t = 0; t < kRingTypeCount; ++t) {
            for (const RINGDIM* dim = kRingTypes[t].pDims; dim->nLabelId != 0; ++dim) {
                map[res::LoadString(dim->nXmlTagId)].kind = CXMLReadContext::kText;
            }
        }
        // Tried in table order: the first entry of a name wins.
        for (int t = 0; t < kRingTypeCount; ++t) {
            NameInfo& info = map[res::LoadString(kRingTypes[t].nXmlTagId)];
            if (info.ringType < 0) {
                info.ringType = t;
            }
        }
        // Elements handled by their name alone.
        for (const std::string_view name :
             {std::string_view("Plan"), std::string_view("Point"), std::string_view("Instruction"),
              std::string_view("Photo"), res::LoadString(res::IDS_XML_PICTURE),
              res::LoadString(res::IDS_XML_SPECIES), res::LoadString(res::IDS_XML_SEGMENT)}) {
            map[name];
        }
        for (auto& entry : map) {
            entry.second.known = true;
        }
        return map;
    }();
    return names;
}

NameInfo LookUp(std::string_view name) {
    const auto& names = KnownNames();
    const auto found = names.find(name);
    return found != names.end() ? found->second : NameInfo{};
}

// --- Callbacks' work ---

void Stop(CXMLReadContext& ctx) {
    ctx.m_bStopped = true;
    if (ctx.m_parser != nullptr) {
        XML_StopParser(ctx.m_parser, XML_FALSE);
    }
}

// The parser is C: nothing may be thrown through it.
template <typename Work>
void Guarded(CXMLReadContext& ctx, Work&& work) {
    if (ctx.m_bStopped) {
        return;
    }
    try {
        work();
    } catch (const std::bad_alloc&) {
        ctx.m_bOutOfMemory = true;
        Stop(ctx);
    } catch (...) {
        ctx.m_error = std::current_exception();
        Stop(ctx);
    }
}

// What becomes of a file that could not be extracted whole: a supporting file or photo is not
// listed (it would open as an empty or broken file), the sponsor has no picture, and a
// project species keeps its colour without its image.
void DropExtraction(CXMLReadContext& ctx) {
    ctx.m_bDataLost = true;
    if (ctx.m_extracting == CXMLReadContext::Extracting::kSpeciesImage && ctx.m_pNewSpecies) {
        ctx.m_pNewSpecies = std::make_unique<cSpecies::CSPECIESNODE>(
            ctx.m_pNewSpecies->strName.c_str(), ctx.m_pNewSpecies->crColor,
            cSpecies::SPECIES_PROJECT, 0);
    }
}

// An extraction still under way when another starts (only in a damaged file): its file is
// closed and, incomplete, dropped.
void AbandonExtraction(CXMLReadContext& ctx) {
    if (ctx.m_extracting == CXMLReadContext::Extracting::kNone) {
        return;
    }
    ctx.m_decoder.Flush();
    ctx.m_hFile.Close();
    DropExtraction(ctx);
    ctx.m_extracting = CXMLReadContext::Extracting::kNone;
}

// Writes out the extraction under way and, when every byte reached its file, keeps it.
void FinishExtraction(CXMLReadContext& ctx) {
    if (ctx.m_extracting == CXMLReadContext::Extracting::kNone) {
        return;
    }
    ctx.m_decoder.Flush();
    bool written = !ctx.m_decoder.Failed();
    int error = ctx.m_decoder.ErrorNumber();
    if (!ctx.m_hFile.Close() && written) {
        written = false;
        error = ctx.m_hFile.ErrorNumber();
    }
    COstrandDoc& doc = *ctx.m_pDoc;
    if (!written) {
        ShowMessageBox("Unable to create %s for writing. Error #%ld.", {ctx.m_strExtractPath, Number(error)});
        DropExtraction(ctx);
    } else {
        if (ctx.m_extracting != CXMLReadContext::Extracting::kSpeciesImage) {
            // A name without an extension ("Glue-up notes") leaves the copy's to its bytes.
            doc.NameCopyByContent(ctx.m_pszExtractPrefix, ctx.m_strExtractPath,
                                  ctx.m_strExtractName.c_str());
        }
        switch (ctx.m_extracting) {
            case CXMLReadContext::Extracting::kSupportingFile:
                doc.m_supportingFiles.push_back({ctx.m_strExtractName, ctx.m_strExtractPath});
                break;
            case CXMLReadContext::Extracting::kPhoto:
                doc.m_photos.push_back({ctx.m_strExtractName, ctx.m_strExtractPath});
                break;
            case CXMLReadContext::Extracting::kSponsorPicture:
                doc.m_strSponsorPicturePath = ctx.m_strExtractPath;
                break;
            default:
                break;
        }
    }
    ctx.m_extracting = CXMLReadContext::Extracting::kNone;
}

// Makes a file for an embedded element in the temporary folder and starts decoding into it.
// The element's data is dropped when that fails.
void BeginExtraction(CXMLReadContext& ctx, CXMLReadContext::Extracting what, const char* prefix,
                     const std::string& name, const char* sourceName) {
    AbandonExtraction(ctx);
    ctx.m_bEmbedded = true;
    std::string path;
    platform::File file;
    errno = 0;
    if (!ctx.m_pDoc->MakeAttachmentTempName(prefix, path, sourceName, &file)) {
        // Without a reason of its own, there is no folder to make the file in.
        ShowMessageBox("Unable to create %s for writing. Error #%ld.",
             {name, Number(errno != 0 ? errno : ENOENT)});
        ctx.m_extracting = what;
        DropExtraction(ctx);
        ctx.m_extracting = CXMLReadContext::Extracting::kNone;
        return;
    }
    // The placeholder is filled through the descriptor that made it.
    ctx.m_hFile.Adopt(std::move(file));
    ctx.m_extracting = what;
    ctx.m_strExtractName = name;
    ctx.m_strExtractPath = path;
    ctx.m_pszExtractPrefix = prefix;
    ctx.m_decoder.Begin(ctx.m_hFile);
}

void BeginProjectSpecies(CXMLReadContext& ctx, const char** attributes) {
    const char* nameValue = GetXmlAttribute("name", attributes);
    const std::string name = nameValue != nullptr ? nameValue : "UNKNOWN";
    const char* rgb = GetXmlAttribute("RGB", attributes);
    const COLORREF color = rgb != nullptr ? ToColor(rgb) : kDefaultSpeciesColor;
    const double width = ToDouble(GetXmlAttribute("cx", attributes));
    const double height = ToDouble(GetXmlAttribute("cy", attributes));
    if (g_species.Find(name.c_str()) != g_species.m_species.end()) {
        // The catalogue's own species stays; its image in the file is skipped unread.
        ctx.m_pNewSpecies.reset();
        if (!ctx.m_bEmbedded) {
            ctx.m_bEmbedded = true;
            ctx.m_bDiscarding = true;
        }
        return;
    }
    AbandonExtraction(ctx);
    // The path is filled in below, once the file exists.
    ctx.m_pNewSpecies = std::make_unique<cSpecies::CSPECIESNODE>(
        name.c_str(), color, cSpecies::SPECIES_PROJECT, "", width, height);
    BeginExtraction(ctx, CXMLReadContext::Extracting::kSpeciesImage, "BMP", name, nullptr);
    if (ctx.m_extracting == CXMLReadContext::Extracting::kSpeciesImage) {
        ctx.m_pNewSpecies->strTexturePath = ctx.m_strExtractPath;
    }
}

// Limits in the user's words.
std::string Megabytes(std::size_t bytes) {
    return Number(static_cast<long long>(bytes / (1024 * 1024))) + " MB";
}

std::string Kilobytes(std::size_t bytes) {
    return Number(static_cast<long long>(bytes / 1024)) + " KB";
}

// The parser's attribute list, or, when a value is longer than kMaxAttribute, a list in
// values whose values are cut there (at the start of a character); the user is told once which
// value it was.
const char** CapAttributes(CXMLReadContext& ctx, const char* element, const char** attributes,
                           std::vector<std::string>& values, std::vector<const char*>& list) {
    constexpr std::size_t kMax = CXMLReadContext::kMaxAttribute;
    bool cut = false;
    for (const char** pair = attributes; pair != nullptr && pair[0] != nullptr; pair += 2) {
        cut = cut || ::strnlen(pair[1], kMax + 1) > kMax;
    }
    if (!cut) {
        return attributes;
    }
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        std::size_t length = ::strnlen(pair[1], kMax + 1);
        if (length > kMax) {
            length = kMax;
            while (length > 0 && (static_cast<unsigned char>(pair[1][length]) & 0xC0) == 0x80) {
                --length;
            }
            ctx.m_bDataLost = true;
            if (!ctx.m_bAttributeWarned) {
                ctx.m_bAttributeWarned = true;
                ShowMessageBox("The value of %s in %s is longer than %s; only its first %s are kept.",
                     {pair[0], element, Kilobytes(kMax), Kilobytes(kMax)});
            }
        }
        values.emplace_back(pair[1], length);
    }
    std::size_t index = 0;
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        list.push_back(pair[0]);
        list.push_back(values[index++].c_str());
    }
    list.push_back(nullptr);
    return list.data();
}

void StartElement(CXMLReadContext& ctx, const char* name, const char** parsedAttributes) {
    ctx.m_text.clear();
    ctx.m_bTextCut = false;
    ctx.m_strRGB.clear();
    ++ctx.m_nDepth;
    const std::string_view n = name;
    const NameInfo info = LookUp(n);
    if (!info.known || ctx.m_nDepth > CXMLReadContext::kMaxDepth) {
        // Nothing of an unknown element is used: no more work than keeping count of it.
        ctx.m_elements.push_back(CXMLReadContext::kOther);
        ++ctx.m_open[CXMLReadContext::kOther];
        if (ctx.m_nDepth > CXMLReadContext::kMaxDepth) {
            Stop(ctx);
        }
        return;
    }
    std::vector<std::string> cutValues;
    std::vector<const char*> cutList;
    const char** attributes = CapAttributes(ctx, name, parsedAttributes, cutValues, cutList);
    if (info.kind == CXMLReadContext::kText) {
        ctx.m_strTextElement = n;
    }
    COstrandDoc& doc = *ctx.m_pDoc;
    auto attribute = [attributes](const char* wanted) {
        return GetXmlAttribute(wanted, attributes);
    };
    auto attributeOr = [&](const char* wanted, const char* fallback) {
        const char* value = attribute(wanted);
        return std::string(value != nullptr ? value : fallback);
    };

    if (n == "Plan") {
        doc.AddPlan(attributeOr("name", "UNKNOWN PLAN").c_str());
    } else if (n == "Point" && ctx.IsInside(CXMLReadContext::kThreeDProfile)) {
        // The second copy of the overlay points; the Spline's count.
    } else if (ctx.IsInside(CXMLReadContext::kProjectProperties)) {
        if (n == res::LoadString(res::IDS_XML_AUTO_CALC_OPEN_SEG)) {
            if (const char* percent = attribute("percent")) {
                doc.SetOpenSegPercent(ToInt(percent));
            }
        } else if (n == res::LoadString(res::IDS_XML_AUTO_REPEAT)) {
            if (const char* count = attribute("count")) {
                doc.SetRepeatCount(ToInt(count));
            }
        }
    } else if (n == "Instruction") {
        const std::string fileName = attributeOr("name", "UNKNOWN.DOC");
        BeginExtraction(ctx, CXMLReadContext::Extracting::kSupportingFile, "INS", fileName,
                        fileName.c_str());
    } else if (n == res::LoadString(res::IDS_XML_SPECIES) &&
               ctx.IsInside(CXMLReadContext::kCustomSpecies)) {
        BeginProjectSpecies(ctx, attributes);
    } else if (n == "Photo") {
        const std::string fileName = attributeOr("name", "UNKNOWN.jpg");
        BeginExtraction(ctx, CXMLReadContext::Extracting::kPhoto, "PHO", fileName,
                        fileName.c_str());
    } else if (n == res::LoadString(res::IDS_XML_PICTURE)) {
        // The new picture replaces any earlier one, which is listed again once it is written.
        doc.m_strSponsorPictureName = attributeOr("name", "UNKNOWN.jpg");
        doc.m_strSponsorPicturePath.clear();
        BeginExtraction(ctx, CXMLReadContext::Extracting::kSponsorPicture, "SPO",
                        doc.m_strSponsorPictureName, doc.m_strSponsorPictureName.c_str());
    } else if (n == res::LoadString(res::IDS_XML_SPECIES)) {
        if (const char* rgb = attribute("RGB")) {
            ctx.m_strRGB = rgb;
        }
    } else if (n == "Spline") {
        doc.m_nProfileNodes = ToInt(attribute("nodes"));
        doc.m_nProfileSteps = ToInt(attribute("steps"));
        doc.m_dProfileHeight = ToDouble(attribute("height"));
        doc.m_dProfileDiameter = ToDouble(attribute("diameter"));
        doc.m_dProfileScale = ToDouble(attribute("dpi"));
    } else if (n == "Point" && ctx.IsInside(CXMLReadContext::kSpline)) {
        if (ctx.m_bProfileDropped) {
            // The rest of an overlay too large to draw.
        } else if (doc.m_profile.size() >=
                   static_cast<std::size_t>(COstrandDoc::kMaxProfileNodes)) {
            // More nodes than the drawing draws: none of them would ever be seen.
            doc.FreeProfile();
            ctx.m_bProfileDropped = true;
            ctx.m_bDataLost = true;
            ShowMessageBox("The overlay of this project has more than %s points; it was left out.",
                 {Number(COstrandDoc::kMaxProfileNodes)});
        } else {
            doc.AddProfileNode(ToInt(attribute("x")), ToInt(attribute("y")), 0,
                               ToInt(attribute("anchor")) != 0 ? 1 : 0);
        }
    } else if (ctx.IsInside(CXMLReadContext::kRow)) {
        if (info.ringType >= 0) {
            ctx.m_nRingType = info.ringType;
            ctx.m_values.fill(0.0);
            ctx.m_strSpecies.clear();
            ctx.m_strNotes.clear();
        }
        if (n == res::LoadString(res::IDS_XML_SEGMENT)) {
            const char* number = attribute("num");
            const char* species = attribute("species");
            if (number != nullptr && species != nullptr) {
                ctx.m_pendingSegments.push_back({species, ToInt(number)});
            }
        }
    }

    ctx.m_elements.push_back(info.kind);
    ++ctx.m_open[info.kind];
}

void FinishRow(CXMLReadContext& ctx) {
    COstrandDoc& doc = *ctx.m_pDoc;
    // A row outside any plan (only in a damaged file) has nowhere to go.
    if (doc.GetCurrentPlan() != nullptr) {
        CRowCollection* row = doc.AppendRow(0, kRingTypes[ctx.m_nRingType].nTypeId, ctx.m_values,
                                            ctx.m_strNotes.c_str(), ctx.m_strSpecies.c_str(), true);
        if (row != nullptr && row->m_pSegment != nullptr) {
            const int count = row->m_pSegment->GetSegmentCount();
            for (const CXMLIndivSegment& segment : ctx.m_pendingSegments) {
                if (segment.nNumber >= 1 && segment.nNumber <= count) {
                    row->m_pSegment->SetSegmentSpecies(segment.nNumber, segment.strSpecies.c_str());
                }
            }
        }
    }
    ctx.m_nRingType = CXMLReadContext::kNoRingType;
    ctx.m_pendingSegments.clear();
}

void ApplyText(CXMLReadContext& ctx, std::string_view n) {
    COstrandDoc& doc = *ctx.m_pDoc;
    const std::string& text = ctx.m_text;
    if (ctx.m_nRingType == CXMLReadContext::kNoRingType) {
        if (ctx.IsInside(CXMLReadContext::kProjectProperties)) {
            if (n == res::LoadString(res::IDS_XML_COPYRIGHT) ||
                n == res::LoadString(res::IDS_XML_COMMENT)) {
                doc.SetComment(text.c_str(), false);
            } else if (n == res::LoadString(res::IDS_XML_AUTHOR)) {
                doc.SetAuthor(text.c_str(), false);
            } else if (n == res::LoadString(res::IDS_XML_VERT_SPECIES)) {
                doc.SetVertSpecies(text.c_str(), false);
            } else if (n == res::LoadString(res::IDS_XML_AUTO_CALC_OPEN_SEG)) {
                doc.SetAutoCalcOpenSeg(text[0] == '1');
            } else if (n == res::LoadString(res::IDS_XML_AUTO_REPEAT)) {
                doc.SetAutoRepeat(text[0] == '1' ? 1 : 0);
            }
        } else if (ctx.IsInside(CXMLReadContext::kSponsor)) {
            if (n == res::LoadString(res::IDS_XML_NAME)) {
                doc.m_strSponsorName = text;
            } else if (n == res::LoadString(res::IDS_XML_URL)) {
                doc.m_strSponsorUrl = text;
            }
        }
        return;
    }

    const RINGTYPE& type = kRingTypes[ctx.m_nRingType];
    int index = -1;
    for (int k = 0; k < kRowValueCount && type.pDims[k].nLabelId != 0; ++k) {
        if (n == res::LoadString(type.pDims[k].nXmlTagId)) {
            index = k;
            break;
        }
    }
    if (index < 0) {
        if (n == "Notes") {
            ctx.m_strNotes = text;
        }
        return;
    }
    if (type.pDims[index].nLabelId == res::IDS_SEGMENTS) {
        // A ring has whole segments: a count is read as the ring will be cut with it.
        ctx.m_values[static_cast<std::size_t>(index)] =
            WholeCount(numtext::ParseLeadingDouble(text));
        return;
    }
    if (type.pDims[index].nLabelId != res::IDS_SPECIES) {
        ctx.m_values[static_cast<std::size_t>(index)] = numtext::ParseLeadingDouble(text);
        return;
    }
    const char* renamed = LookupSpeciesAlias(text.c_str());
    // Whole, however long: two names alike up to some length are still two species.
    ctx.m_strSpecies = renamed != nullptr ? renamed : text;
    if (!ctx.m_strRGB.empty() &&
        g_species.Find(ctx.m_strSpecies.c_str()) == g_species.m_species.end()) {
        g_species.AddSpecies(cSpecies::CSPECIESNODE(
            ctx.m_strSpecies.c_str(), ToColor(ctx.m_strRGB.c_str()), cSpecies::SPECIES_CUSTOM, 0));
        ShowMessageBox("Adding new species \"%s\" to custom species list.",
             {SpeciesNameToShow(ctx.m_strSpecies)});
    }
}

// The element's end once it has been handled.
void CloseElement(CXMLReadContext& ctx) {
    if (ctx.m_nDepth > 0 && !ctx.m_elements.empty()) {
        --ctx.m_open[ctx.m_elements.back()];
        ctx.m_elements.pop_back();
        --ctx.m_nDepth;
    }
    ctx.m_text.clear();
    ctx.m_bTextCut = false;
    ctx.m_strRGB.clear();
}

void EndElement(CXMLReadContext& ctx, const char* name) {
    const std::string_view n = name;
    const NameInfo info = LookUp(n);
    if (!info.known) {
        CloseElement(ctx);
        return;
    }
    if (info.ringType >= 0 && ctx.m_nRingType != CXMLReadContext::kNoRingType) {
        FinishRow(ctx);
    }

    if (n == "Instruction" || n == "Photo" || n == res::LoadString(res::IDS_XML_PICTURE)) {
        FinishExtraction(ctx);
        ctx.m_bEmbedded = false;
    } else if (n == res::LoadString(res::IDS_XML_SPECIES) &&
               ctx.IsInside(CXMLReadContext::kCustomSpecies)) {
        if (ctx.m_pNewSpecies) {
            FinishExtraction(ctx);
            ctx.m_bEmbedded = false;
            g_species.AddSpecies(*ctx.m_pNewSpecies);
            ctx.m_pNewSpecies.reset();
        } else if (ctx.m_bDiscarding) {
            ctx.m_bEmbedded = false;
        }
        ctx.m_bDiscarding = false;
    } else if (!ctx.m_text.empty()) {
        ApplyText(ctx, n);
    }
    CloseElement(ctx);
}

// The first '<' or '&' from p on, or end: the library's scans, since the text between markup is
// mostly megabytes of base64.
const char* FindMarkup(const char* p, const char* end) {
    const void* tag = std::memchr(p, '<', static_cast<std::size_t>(end - p));
    const char* const until = tag != nullptr ? static_cast<const char*>(tag) : end;
    const void* reference = std::memchr(p, '&', static_cast<std::size_t>(until - p));
    return reference != nullptr ? static_cast<const char*>(reference) : until;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void CharacterData(CXMLReadContext& ctx, const char* text, std::size_t count) {
    if (ctx.m_bEmbedded) {
        if (ctx.m_hFile.IsOpen()) {
            ctx.m_decoder.Decode(text, count);
            // The file's size said nothing of a compressed stream's: checked as it comes.
            if (ctx.m_hFile.BytesTaken() > ctx.m_nExtractBudget) {
                RefuseForSpace(ctx, std::nullopt);
            }
        }
        return;
    }
    if (ctx.m_elements.empty() || ctx.m_elements.back() != CXMLReadContext::kText ||
        ctx.m_bTextCut) {
        return;
    }
    if (ctx.m_text.empty()) {
        while (count > 0 && IsBlank(*text)) {
            ++text;
            --count;
        }
    }
    if (ctx.m_text.size() + count > CXMLReadContext::kMaxText) {
        // No text a person writes is anywhere near this long; what fits is kept, up to the
        // start of a character, and the rest is dropped.
        std::size_t fits = CXMLReadContext::kMaxText - ctx.m_text.size();
        while (fits > 0 && (static_cast<unsigned char>(text[fits]) & 0xC0) == 0x80) {
            --fits;
        }
        ctx.m_text.append(text, fits);
        ctx.m_bTextCut = true;
        ctx.m_bDataLost = true;
        if (!ctx.m_bTextWarned) {
            ctx.m_bTextWarned = true;
            ShowMessageBox("The text of %s is longer than %s; only its first %s are kept.",
                 {ctx.m_strTextElement, Megabytes(CXMLReadContext::kMaxText),
                  Megabytes(CXMLReadContext::kMaxText)});
        }
        return;
    }
    ctx.m_text.append(text, count);
}

void XMLCALL RefuseDoctype(void* context, const XML_Char* /*name*/, const XML_Char* /*sysid*/,
                           const XML_Char* /*pubid*/, int /*hasInternalSubset*/) {
    // A project has no document type; declarations could only bring entities in.
    Stop(*static_cast<CXMLReadContext*>(context));
}

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

class InflateStream {
public:
    InflateStream() = default;
    ~InflateStream() {
        if (m_bOpen) {
            inflateEnd(&m_z);
        }
    }
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    int Init() {
        const int result = inflateInit(&m_z);
        m_bOpen = result == Z_OK;
        return result;
    }
    int End() {
        m_bOpen = false;
        return inflateEnd(&m_z);
    }
    z_stream& Stream() { return m_z; }

private:
    z_stream m_z{};
    bool m_bOpen = false;
};

// How an inflated stream ended.
enum class Inflated {
    kEnded,     // at its end mark, its check sum right
    kBroken,    // at damage: a bad block or a wrong check sum
    kCut,       // the file ended before the stream did
    kStopped,   // the sink asked to stop
    kTooLarge,  // it unpacked to more than its limit
};

// Inflates what follows the marker on an initialised stream, handing each block it produces to
// sink, which returns false to stop, and stops before more than limit bytes came out. For a
// broken stream, damage gets zlib's word for what is wrong.
template <typename Sink>
Inflated InflateAll(platform::Archive& ar, InflateStream& stream, std::uint64_t limit, Sink&& sink,
                    std::string& damage) {
    std::vector<std::uint8_t> piece(kReadPiece);
    std::vector<std::uint8_t> block(kInflateBlock);
    z_stream& z = stream.Stream();
    for (;;) {
        const std::size_t n = ar.Read(piece.data(), piece.size());
        if (n == 0) {
            return Inflated::kCut;
        }
        z.next_in = piece.data();
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = block.data();
            z.avail_out = static_cast<uInt>(block.size());
            const int result = inflate(&z, Z_NO_FLUSH);
            const std::size_t produced = block.size() - z.avail_out;
            if (z.total_out > limit) {
                return Inflated::kTooLarge;
            }
            if (produced > 0 && !sink(block.data(), produced)) {
                return Inflated::kStopped;
            }
            if (result == Z_STREAM_END) {
                return Inflated::kEnded;
            }
            if (result == Z_BUF_ERROR) {
                break;  // more input needed
            }
            if (result != Z_OK) {
                damage = z.msg != nullptr ? z.msg : "inflate error " + Number(result);
                return Inflated::kBroken;
            }
        } while (z.avail_in > 0 || z.avail_out == 0);
    }
}

constexpr std::string_view kCutShort = "its compressed data end early";

std::string UnpackLimitText(std::optional<std::uint64_t> fileSize) {
    return SizeText(UnpackLimit(fileSize));
}

// The way from the file's bytes to the parser: made valid UTF-8, held back to whole markup
// constructs, and parsed. It ends at the first fault, which its owner reads and tells as it
// needs.
class ParserFeed {
public:
    enum class Fault {
        kNone,
        kTooLong,  // a markup construct went past MarkupFeeder::kMaxConstruct
        kParser,   // the parser reported an error (or was stopped)
    };

    void SetParser(XML_Parser parser) { m_parser = parser; }

    void Feed(const void* bytes, std::size_t count) {
        if (m_fault == Fault::kNone) {
            m_mender.Mend(static_cast<const char*>(bytes), count, &ParserFeed::ToFeeder, this);
        }
    }

    // At the end of the text: what is held back is handed on, and the parser's last call made.
    void Finish() {
        if (m_fault == Fault::kNone) {
            m_mender.Finish(&ParserFeed::ToFeeder, this);
        }
        if (m_fault == Fault::kNone) {
            m_feeder.Finish(&ParserFeed::ToParser, this);
        }
        if (m_fault == Fault::kNone && XML_Parse(m_parser, "", 0, XML_TRUE) == XML_STATUS_ERROR) {
            m_fault = Fault::kParser;
        }
    }

    Fault GetFault() const { return m_fault; }
    bool Faulted() const { return m_fault != Fault::kNone; }

private:
    static void ToFeeder(const char* text, std::size_t count, void* context) {
        auto* self = static_cast<ParserFeed*>(context);
        if (self->m_fault == Fault::kNone &&
            !self->m_feeder.Feed(text, count, &ParserFeed::ToParser, self)) {
            self->m_fault = Fault::kTooLong;
        }
    }

    static void ToParser(const char* text, std::size_t count, void* context) {
        auto* self = static_cast<ParserFeed*>(context);
        while (count > 0 && self->m_fault == Fault::kNone) {
            const int piece = static_cast<int>(std::min<std::size_t>(count, INT_MAX / 2));
            if (XML_Parse(self->m_parser, text, piece, XML_FALSE) == XML_STATUS_ERROR) {
                self->m_fault = Fault::kParser;
            }
            text += piece;
            count -= static_cast<std::size_t>(piece);
        }
    }

    XML_Parser m_parser = nullptr;
    Utf8Mender m_mender;
    MarkupFeeder m_feeder;
    Fault m_fault = Fault::kNone;
};

class ProjectReader {
public:
    ProjectReader(COstrandDoc& doc, platform::Archive& ar)
        : m_doc(doc), m_ar(ar), m_context(&doc) {}

    bool Read() {
        m_doc.ResetProjectSettings();
        m_doc.m_bAutoCalcOpenSeg = false;

        // The text reaches the parser as UTF-8 whatever the file says of itself.
        m_parser.reset(XML_ParserCreate("UTF-8"));
        if (!m_parser) {
            platform::CurrentUi().MessageBox(kNotEnoughMemory, platform::MB_OK);
            return false;
        }
        XML_SetUserData(m_parser.get(), &m_context);
        m_context.m_parser = m_parser.get();
        m_feed.SetParser(m_parser.get());
        XML_SetElementHandler(m_parser.get(), OnXmlStartElement, OnXmlEndElement);
        XML_SetCharacterDataHandler(m_parser.get(), OnXmlCharacterData);
        XML_SetStartDoctypeDeclHandler(m_parser.get(), RefuseDoctype);

        std::uint8_t head[2];
        const std::size_t got = m_ar.Read(head, sizeof head);
        const bool compressed =
            got == 2 && head[0] == kCompressMarker[0] && head[1] == kCompressMarker[1];
        m_doc.m_bCompress = compressed ? 1 : 0;
        MeasureRoom(compressed);

        bool whole = compressed ? ReadCompressed() : ReadPlain(head, got);
        if (m_bNoInflate) {
            ShowInFrame();
            return false;
        }
        if (m_bParserFailed) {
            // Reading ended at the fault; the document keeps what came before it, and the
            // window shows that rather than the project it showed before.
            EndInflate();
            Rethrow();
            ShowInFrame();
            return false;
        }

        // After damage the user has been told; the text's missing end needs no second message.
        if (!m_bDamaged) {
            m_feed.Finish();
            NoteFault();
            if (m_bCut && !m_bParserFailed) {
                // The text is whole, the stream's end and check sum are not: nothing vouches
                // for what was read.
                ShowMessageBox(
                    "The project file is damaged (%s); only what comes before the damage was "
                    "read.",
                    {std::string(kCutShort)});
            }
        }
        Rethrow();
        if (m_bParserFailed) {
            whole = false;
        }
        EndInflate();
        Complete();
        return whole && !m_context.m_bDataLost;
    }

private:
    // Before anything is extracted: what the temporary folder's disk can take. A plain file
    // tells at once how much its attached files can take at most (four characters of base64
    // for every three bytes), and one that could not fit at all is refused before anything is
    // written; every file is then held to the room there is as its attached files come.
    void MeasureRoom(bool compressed) {
        const std::string& folder = m_doc.m_szTempDir;
        if (folder.empty()) {
            return;
        }
        const std::optional<std::uint64_t> free =
            g_freeSpaceProbe != nullptr ? g_freeSpaceProbe(folder) : platform::FreeSpace(folder);
        if (!free) {
            return;
        }
        m_context.m_nFreeSpace = *free;
        m_context.m_nExtractBudget = *free > kFreeSpaceReserve ? *free - kFreeSpaceReserve : 0;
        if (const std::optional<std::uint64_t> size = m_ar.Size(); size && !compressed) {
            const std::uint64_t need = *size / 4 * 3;
            if (need > *free) {
                RefuseForSpace(m_context, need);
            }
        }
    }

    bool ReadPlain(const std::uint8_t* head, std::size_t got) {
        std::vector<std::uint8_t> piece(kReadPiece);
        Feed(head, got);
        while (!m_bParserFailed) {
            const std::size_t n = m_ar.Read(piece.data(), piece.size());
            if (n == 0) {
                break;
            }
            Feed(piece.data(), n);
        }
        return true;
    }

    // False when the stream broke or ended before its end mark; the user is told so.
    bool ReadCompressed() {
        const int init = m_inflate.Init();
        if (init != Z_OK) {
            ShowMessageBox("%s error: %d", {"inflateInit", Number(init)});
            m_bNoInflate = true;
            return false;
        }
        m_bInflating = true;
        std::string damage;
        const std::optional<std::uint64_t> size = m_ar.Size();
        const Inflated end = InflateAll(
            m_ar, m_inflate, UnpackLimit(size),
            [this](const std::uint8_t* bytes, std::size_t count) {
                Feed(bytes, count);
                return !m_bParserFailed;
            },
            damage);
        if (end == Inflated::kTooLarge) {
            m_bDamaged = true;
            ShowMessageBox(
                "The project file unpacks to more than %s, more than any project holds; only "
                "what comes before that was read.",
                {UnpackLimitText(size)});
        } else if (end == Inflated::kBroken) {
            // The text ends where the stream broke: what came before it is kept.
            m_bDamaged = true;
            ShowMessageBox("The project file is damaged (%s); only what comes before the damage was read.",
                 {damage});
        } else if (end == Inflated::kCut) {
            // Read as a plain file cut at the same place in its text: the parser's last call
            // says where the text ends.
            m_bCut = true;
        }
        return end == Inflated::kEnded;
    }

    void EndInflate() {
        if (!m_bInflating) {
            return;
        }
        m_bInflating = false;
        const int result = m_inflate.End();
        if (result != Z_OK) {
            ShowMessageBox("%s error: %d", {"inflateEnd", Number(result)});
        }
    }

    void Feed(const std::uint8_t* bytes, std::size_t count) {
        m_feed.Feed(bytes, count);
        NoteFault();
    }

    // Reading ends at the feed's first fault; the user is told of it once.
    void NoteFault() {
        if (m_bParserFailed || !m_feed.Faulted()) {
            return;
        }
        m_bParserFailed = true;
        if (m_feed.GetFault() == ParserFeed::Fault::kTooLong) {
            ShowMessageBox("A tag of the file is longer than %s; reading stopped there.",
                 {Megabytes(MarkupFeeder::kMaxConstruct)});
            return;
        }
        if (m_context.m_error) {
            return;  // raised again by the caller; no parser message for it
        }
        if (m_context.m_bOutOfMemory) {
            platform::CurrentUi().MessageBox(kNotEnoughMemory, platform::MB_OK);
            return;
        }
        ShowMessageBox("Error \"%s\" in document on line %d.",
             {XML_ErrorString(XML_GetErrorCode(m_parser.get())),
              Number(static_cast<long long>(XML_GetCurrentLineNumber(m_parser.get())))});
    }

    void Rethrow() {
        if (m_context.m_error) {
            std::exception_ptr error = m_context.m_error;
            m_context.m_error = nullptr;
            std::rethrow_exception(error);
        }
    }

    void Complete() {
        m_doc.m_bShowSponsor = true;
        ShowInFrame();
    }

    // The window and its panels show the document as read, from its first plan.
    void ShowInFrame() {
        m_doc.m_pCurrentPlan = m_doc.GetFirstPlan();
        if (DocumentFrame* frame = m_doc.GetFrame()) {
            frame->FillSpeciesCombo();
            frame->RefreshProjectProperties();
        }
        m_doc.RefreshFrame(true);
    }

    COstrandDoc& m_doc;
    platform::Archive& m_ar;
    CXMLReadContext m_context;
    std::unique_ptr<XML_ParserStruct, ParserFree> m_parser;
    ParserFeed m_feed;
    InflateStream m_inflate;
    bool m_bInflating = false;
    bool m_bNoInflate = false;
    bool m_bParserFailed = false;
    bool m_bDamaged = false;  // the compressed stream broke
    bool m_bCut = false;      // the compressed stream ended early: the file was cut
};

}  // namespace

// --- Utf8Mender ---

void Utf8Mender::Mend(const char* bytes, std::size_t count, Sink sink, void* context) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    if (m_nHeld == 0) {
        const std::size_t valid = ValidPrefix(p, count);
        if (valid == count) {
            if (count > 0) {
                sink(bytes, count, context);
            }
            return;
        }
        if (SequenceLength(p + valid, count - valid) < 0) {
            // A character cut by the end of the piece.
            if (valid > 0) {
                sink(bytes, valid, context);
            }
            std::memcpy(m_held, p + valid, count - valid);
            m_nHeld = count - valid;
            return;
        }
    }
    m_out.clear();
    MendSlowly(p, count);
    if (!m_out.empty()) {
        sink(m_out.data(), m_out.size(), context);
    }
}

void Utf8Mender::Finish(Sink sink, void* context) {
    if (m_nHeld == 0) {
        return;
    }
    m_out.clear();
    for (std::size_t i = 0; i < m_nHeld; ++i) {
        AppendWindows1252(m_held[i]);
    }
    m_nHeld = 0;
    sink(m_out.data(), m_out.size(), context);
}

void Utf8Mender::MendSlowly(const unsigned char* p, std::size_t count) {
    std::size_t i = 0;
    if (m_nHeld > 0) {
        // The held start of a character, completed from this piece if it can be.
        unsigned char joined[8];
        std::memcpy(joined, m_held, m_nHeld);
        const std::size_t taken = std::min<std::size_t>(count, 3);
        std::memcpy(joined + m_nHeld, p, taken);
        const int length = SequenceLength(joined, m_nHeld + taken);
        if (length > 0) {
            m_out.append(reinterpret_cast<const char*>(joined), static_cast<std::size_t>(length));
            i = static_cast<std::size_t>(length) - m_nHeld;
            m_nHeld = 0;
        } else if (length < 0) {
            std::memcpy(m_held, joined, m_nHeld + taken);
            m_nHeld += taken;
            return;
        } else {
            // Not a character after all: each held byte stands for itself.
            for (std::size_t k = 0; k < m_nHeld; ++k) {
                AppendWindows1252(m_held[k]);
            }
            m_nHeld = 0;
        }
    }
    while (i < count) {
        const std::size_t valid = ValidPrefix(p + i, count - i);
        m_out.append(reinterpret_cast<const char*>(p + i), valid);
        i += valid;
        if (i == count) {
            break;
        }
        if (SequenceLength(p + i, count - i) < 0) {
            std::memcpy(m_held, p + i, count - i);
            m_nHeld = count - i;
            break;
        }
        AppendWindows1252(p[i]);
        ++i;
    }
}

void Utf8Mender::AppendWindows1252(unsigned char byte) {
    // 0x80 ... 0x9F; the five bytes the code page leaves out keep their own value, as Windows
    // itself converts them.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    const unsigned code = byte < 0x80 ? byte : byte < 0xA0 ? kHigh[byte - 0x80] : byte;
    if (code < 0x80) {
        m_out += static_cast<char>(code);
    } else if (code < 0x800) {
        m_out += static_cast<char>(0xC0 | (code >> 6));
        m_out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        m_out += static_cast<char>(0xE0 | (code >> 12));
        m_out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        m_out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// --- MarkupFeeder ---

bool MarkupFeeder::Holding() const {
    switch (m_state) {
        case State::kContent:
        case State::kCdata:
        case State::kCdataBracket:
        case State::kCdataBrackets:
            return false;
        default:
            return true;
    }
}

void MarkupFeeder::HandOn(const char* text, std::size_t count, Sink sink, void* context) {
    if (count > 0) {
        m_nHandedOn += count;
        sink(text, count, context);
    }
}

bool MarkupFeeder::Feed(const char* text, std::size_t count, Sink sink, void* context) {
    if (m_bTooLong) {
        return false;
    }
    constexpr std::size_t kNone = SIZE_MAX;         // no construct open
    constexpr std::size_t kEarlier = SIZE_MAX - 1;  // the one open began in an earlier piece
    std::size_t openAt = Holding() ? kEarlier : kNone;
    std::size_t closedAt = 0;  // where the construct held from earlier pieces ended
    const char* const end = text + count;
    const char* p = text;
    auto endEarlier = [&] {
        if (openAt == kEarlier) {
            closedAt = static_cast<std::size_t>(p - text);
        }
    };
    auto open = [&](State state) {
        endEarlier();
        openAt = static_cast<std::size_t>(p - text);
        m_state = state;
        ++p;
    };
    auto close = [&](State state) {
        ++p;
        endEarlier();
        openAt = kNone;
        m_state = state;
    };
    // Skips to the next c, or to the end.
    auto skipTo = [&](char c) {
        const void* found = std::memchr(p, c, static_cast<std::size_t>(end - p));
        p = found != nullptr ? static_cast<const char*>(found) : end;
    };
    while (p < end) {
        const char c = *p;
        switch (m_state) {
            case State::kContent:
                p = FindMarkup(p, end);
                if (p < end) {
                    open(*p == '<' ? State::kOpen : State::kReference);
                }
                break;
            case State::kReference:
                if (c == ';' || IsBlank(c)) {
                    close(State::kContent);
                } else if (c == '<' || c == '&') {
                    open(c == '<' ? State::kOpen : State::kReference);
                } else {
                    ++p;
                }
                break;
            case State::kOpen:
                if (c == '?') {
                    m_state = State::kInstruction;
                    ++p;
                } else if (c == '!') {
                    m_state = State::kBang;
                    ++p;
                } else {
                    m_state = State::kTag;  // this byte is the tag's
                }
                break;
            case State::kTag:
                while (p < end && *p != '>' && *p != '"' && *p != '\'') {
                    ++p;
                }
                if (p < end) {
                    if (*p == '>') {
                        close(State::kContent);
                    } else {
                        m_quote = *p;
                        m_state = State::kQuoted;
                        ++p;
                    }
                }
                break;
            case State::kQuoted:
                skipTo(m_quote);
                if (p < end) {
                    m_state = State::kTag;
                    ++p;
                }
                break;
            case State::kBang:
                if (c == '-') {
                    m_state = State::kBangDash;
                    ++p;
                } else if (c == '[') {
                    m_state = State::kCdataOpen;
                    m_nMatched = 0;
                    ++p;
                } else {
                    m_state = State::kDeclaration;
                }
                break;
            case State::kBangDash:
                if (c == '-') {
                    m_state = State::kComment;
                    ++p;
                } else {
                    m_state = State::kDeclaration;
                }
                break;
            case State::kCdataOpen:
                if (c == "CDATA["[m_nMatched]) {
                    if (++m_nMatched == 6) {
                        close(State::kCdata);
                    } else {
                        ++p;
                    }
                } else {
                    m_state = State::kDeclaration;
                }
                break;
            case State::kComment:
                skipTo('-');
                if (p < end) {
                    m_state = State::kCommentDash;
                    ++p;
                }
                break;
            case State::kCommentDash:
                m_state = c == '-' ? State::kCommentDashes : State::kComment;
                ++p;
                break;
            case State::kCommentDashes:
                if (c == '>') {
                    close(State::kContent);
                } else {
                    m_state = c == '-' ? State::kCommentDashes : State::kComment;
                    ++p;
                }
                break;
            case State::kInstruction:
                skipTo('?');
                if (p < end) {
                    m_state = State::kQuestion;
                    ++p;
                }
                break;
            case State::kQuestion:
                if (c == '>') {
                    close(State::kContent);
                } else {
                    m_state = c == '?' ? State::kQuestion : State::kInstruction;
                    ++p;
                }
                break;
            case State::kDeclaration:
                skipTo('>');
                if (p < end) {
                    close(State::kContent);
                }
                break;
            case State::kCdata:
                skipTo(']');
                if (p < end) {
                    m_state = State::kCdataBracket;
                    ++p;
                }
                break;
            case State::kCdataBracket:
                m_state = c == ']' ? State::kCdataBrackets : State::kCdata;
                ++p;
                break;
            case State::kCdataBrackets:
                m_state = c == '>'   ? State::kContent
                          : c == ']' ? State::kCdataBrackets
                                     : State::kCdata;
                ++p;
                break;
        }
    }

    if (openAt == kEarlier) {
        m_held.append(text, count);
    } else {
        // The held construct is completed and handed on first, then the rest up to the
        // construct still open, when there is one.
        const std::size_t handOn = openAt == kNone ? count : openAt;
        std::size_t from = 0;
        if (!m_held.empty()) {
            m_held.append(text, closedAt);
            HandOn(m_held.data(), m_held.size(), sink, context);
            m_held.clear();
            from = closedAt;
        }
        HandOn(text + from, handOn - from, sink, context);
        if (openAt != kNone) {
            m_held.assign(text + openAt, count - openAt);
        }
    }
    if (m_held.size() > kMaxConstruct) {
        m_bTooLong = true;
        std::string().swap(m_held);
        return false;
    }
    if (m_held.empty() && m_held.capacity() > kReadPiece * 4) {
        std::string().swap(m_held);  // what one long construct needed is not kept
    }
    return true;
}

void MarkupFeeder::Finish(Sink sink, void* context) {
    if (!m_bTooLong) {
        HandOn(m_held.data(), m_held.size(), sink, context);
    }
    std::string().swap(m_held);
}

// --- ExtractFile ---

void ExtractFile::Adopt(platform::File file) {
    m_file = std::move(file);
    m_bFailed = false;
    m_nError = 0;
    m_buffer.clear();
    m_buffer.reserve(kBufferSize);
}

bool ExtractFile::FlushBuffer() {
    if (m_buffer.empty() || m_bFailed) {
        m_buffer.clear();
        return !m_bFailed;
    }
    const std::size_t written =
        WriteFileRetry(m_file, m_buffer.data(), m_buffer.size(), g_extractRetryPause);
    if (written < m_buffer.size()) {
        m_bFailed = true;
        m_nError = errno != 0 ? errno : EIO;
    }
    m_buffer.clear();
    return !m_bFailed;
}

std::ptrdiff_t ExtractFile::Write(const std::uint8_t* bytes, std::size_t count) {
    if (m_bFailed || !m_file.IsOpen()) {
        errno = m_nError != 0 ? m_nError : EBADF;
        return -1;
    }
    if (m_buffer.size() + count > kBufferSize && !FlushBuffer()) {
        errno = m_nError;
        return -1;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    m_nTaken += count;
    if (m_buffer.size() >= kBufferSize && !FlushBuffer()) {
        errno = m_nError;
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

bool ExtractFile::Close() {
    if (!m_file.IsOpen()) {
        return !m_bFailed;
    }
    FlushBuffer();
    if (!m_file.Close() && !m_bFailed) {
        m_bFailed = true;
        m_nError = m_file.LastErrorNumber();
    }
    return !m_bFailed;
}

void SetExtractRetryPause(base64::RetryPause pause) {
    g_extractRetryPause = pause;
}

std::uint64_t UnpackLimit(std::optional<std::uint64_t> fileSize) {
    if (!fileSize) {
        return kUnpackFloor;
    }
    const std::uint64_t scaled =
        *fileSize > kUnpackCeiling / kUnpackRatio ? kUnpackCeiling : *fileSize * kUnpackRatio;
    return std::min(kUnpackCeiling, std::max(kUnpackFloor, scaled));
}

namespace {

// Watches the beginning of a text for its first element: a project's text holds the project's
// element first, and anything else (a table of values, a picture, another program's XML) is
// no project, whatever it would do to the reader.
class FirstElement {
public:
    FirstElement() : m_parser(XML_ParserCreate("UTF-8")) {
        if (!m_parser) {
            Decide(true);  // no memory for a look: the read itself will say so
            return;
        }
        XML_SetUserData(m_parser.get(), this);
        m_feed.SetParser(m_parser.get());
        XML_SetStartElementHandler(m_parser.get(), &FirstElement::OnStart);
        XML_SetStartDoctypeDeclHandler(m_parser.get(), &FirstElement::OnDoctype);
    }

    bool Decided() const { return m_bDecided; }

    void Feed(const std::uint8_t* bytes, std::size_t count) {
        if (!m_bDecided) {
            m_feed.Feed(bytes, count);
            if (m_feed.Faulted()) {
                Decide(false);  // not XML before its first element
            }
        }
    }

    // At the end of the text: a text that ended before any element holds no project.
    bool IsProject() {
        if (!m_bDecided) {
            m_feed.Finish();
            Decide(false);
        }
        return m_bProject;
    }

private:
    void Decide(bool project) {
        if (!m_bDecided) {
            m_bDecided = true;
            m_bProject = project;
        }
    }

    static void XMLCALL OnStart(void* context, const XML_Char* name, const XML_Char** /*atts*/) {
        auto* self = static_cast<FirstElement*>(context);
        self->Decide(name == kRootElement);
        XML_StopParser(self->m_parser.get(), XML_FALSE);
    }

    static void XMLCALL OnDoctype(void* context, const XML_Char* /*name*/,
                                  const XML_Char* /*sysid*/, const XML_Char* /*pubid*/,
                                  int /*hasInternalSubset*/) {
        auto* self = static_cast<FirstElement*>(context);
        self->Decide(false);  // a project has no document type
        XML_StopParser(self->m_parser.get(), XML_FALSE);
    }

    std::unique_ptr<XML_ParserStruct, ParserFree> m_parser;
    ParserFeed m_feed;
    bool m_bDecided = false;
    bool m_bProject = false;
};

}  // namespace

FileCheck CheckFile(platform::Archive& ar) {
    FileCheck check;
    FirstElement first;
    std::uint8_t head[2];
    const std::size_t got = ar.Read(head, sizeof head);
    if (got != 2 || head[0] != kCompressMarker[0] || head[1] != kCompressMarker[1]) {
        // Plain text: only its beginning is looked at; the parser names later faults as it
        // reads.
        first.Feed(head, got);
        std::vector<std::uint8_t> piece(kReadPiece);
        while (!first.Decided()) {
            const std::size_t n = ar.Read(piece.data(), piece.size());
            if (n == 0) {
                break;
            }
            first.Feed(piece.data(), n);
        }
        if (!first.IsProject()) {
            check.verdict = FileCheck::kNotAProject;
        }
        return check;
    }
    InflateStream stream;
    if (stream.Init() != Z_OK) {
        return check;  // the reader says so
    }
    const std::optional<std::uint64_t> size = ar.Size();
    std::string damage;
    const Inflated end = InflateAll(
        ar, stream, UnpackLimit(size),
        [&first](const std::uint8_t* bytes, std::size_t count) {
            first.Feed(bytes, count);
            return true;
        },
        damage);
    check.nInflated = stream.Stream().total_out;
    switch (end) {
        case Inflated::kTooLarge:
            check.verdict = FileCheck::kTooLarge;
            check.detail = UnpackLimitText(size);
            break;
        case Inflated::kBroken:
            check.verdict = FileCheck::kDamaged;
            check.detail = damage;
            break;
        default:
            // A cut stream is read as far as it holds, as a cut plain file is.
            if (!first.IsProject()) {
                check.verdict = FileCheck::kNotAProject;
            }
            break;
    }
    return check;
}

void SetFreeSpaceProbe(FreeSpaceProbe probe) {
    g_freeSpaceProbe = probe;
}

bool ReadProject(COstrandDoc& doc, platform::Archive& ar) {
    platform::WaitCursor wait;
    return ProjectReader(doc, ar).Read();
}

}  // namespace project_file

// --- Parser callbacks ---

const char* GetXmlAttribute(const char* name, const char** attributes) {
    if (attributes == nullptr || name == nullptr) {
        return nullptr;
    }
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        if (std::strcmp(pair[0], name) == 0) {
            return pair[1];
        }
    }
    return nullptr;
}

CXMLReadContext::CXMLReadContext(COstrandDoc* doc) : m_pDoc(doc) {
    m_text.reserve(256);
    m_elements.reserve(10);
    m_pendingSegments.reserve(10);
    // The extraction file retries failed writes itself; the decoder need not wait again.
    m_decoder.SetRetryPause(nullptr);
}

CXMLReadContext::~CXMLReadContext() {
    // A file still being extracted (the text ended inside its element) is incomplete.
    m_decoder.Flush();
    m_hFile.Close();
}

void XMLCALL OnXmlStartElement(void* context, const XML_Char* name, const XML_Char** attributes) {
    auto& ctx = *static_cast<CXMLReadContext*>(context);
    project_file::Guarded(ctx, [&] { project_file::StartElement(ctx, name, attributes); });
}

void XMLCALL OnXmlEndElement(void* context, const XML_Char* name) {
    auto& ctx = *static_cast<CXMLReadContext*>(context);
    project_file::Guarded(ctx, [&] { project_file::EndElement(ctx, name); });
}

void XMLCALL OnXmlCharacterData(void* context, const XML_Char* text, int count) {
    auto& ctx = *static_cast<CXMLReadContext*>(context);
    if (count <= 0) {
        return;
    }
    project_file::Guarded(
        ctx, [&] { project_file::CharacterData(ctx, text, static_cast<std::size_t>(count)); });
}

std::string COstrandDoc::CheckBeforeOpen(platform::Archive& ar) {
    const project_file::FileCheck check = project_file::CheckFile(ar);
    switch (check.verdict) {
        case project_file::FileCheck::kNotAProject:
            return "it is not a Tornivo project";
        case project_file::FileCheck::kDamaged:
            return platform::FormatMessage("the file is damaged (%s)", {check.detail});
        case project_file::FileCheck::kTooLarge:
            return platform::FormatMessage(
                "it unpacks to more than %s, more than any project holds", {check.detail});
        default:
            return {};
    }
}

void COstrandDoc::Serialize(platform::Archive& ar) {
    if (ar.IsStoring()) {
        project_file::WriteProject(*this, ar);
    } else if (!project_file::ReadProject(*this, ar)) {
        SetLoadIncomplete();
    }
}
