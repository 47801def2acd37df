#pragma once

// The project file: an XML text, optionally behind a two-byte marker and deflated, that holds
// the whole project with its attached files embedded as base64. COstrandDoc::Serialize writes
// and reads it through the functions below; the reader's state and parser callbacks are here
// so that tests and the fuzzer can reach them.

#include <expat.h>
#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/base64_codec.h"
#include "model/ring_types.h"
#include "model/species.h"
#include "platform/file.h"

class COstrandDoc;

namespace platform {
class Archive;
}

namespace project_file {

// The bytes in front of a compressed project.
inline constexpr std::uint8_t kCompressMarker[2] = {0xB5, 0x01};
// The element a project's text begins with.
inline constexpr std::string_view kRootElement = "TornivoProject";

// Writes the project to a storing archive. Throws platform::FileException when the archive
// fails or the compressor does, or an attached file cannot be read, so that the save is
// abandoned and the old file kept. An attached file whose copy is already gone is left out only
// when the user agrees, asked before anything is written; otherwise platform::SaveCancelled.
void WriteProject(COstrandDoc& doc, platform::Archive& ar);

// Reads a project into an emptied document. False when the document does not hold all of the
// file: reading stopped at damage, or an embedded file could not be extracted. The document
// then keeps what was read.
bool ReadProject(COstrandDoc& doc, platform::Archive& ar);

// What a compressed project may unpack to: what a real project can be, a multiple of its
// file's size above a floor, and never more than a ceiling. Attached pictures and documents
// hardly compress, and the text around them compresses well but is small; a stream that
// unpacks to more is a bomb, not a project.
inline constexpr std::uint64_t kUnpackFloor = 64ull * 1024 * 1024;
inline constexpr std::uint64_t kUnpackRatio = 64;
inline constexpr std::uint64_t kUnpackCeiling = 4ull * 1024 * 1024 * 1024;
// The limit for a compressed file of fileSize bytes (the floor when the size is not known).
std::uint64_t UnpackLimit(std::optional<std::uint64_t> fileSize);

// What a look through a file before it is opened found.
struct FileCheck {
    enum Verdict {
        kSound,
        kNotAProject,  // its text is not XML, or its first element is not the project's
        kDamaged,      // its compressed stream breaks or fails its check sum
        kTooLarge,     // its compressed stream unpacks to more than UnpackLimit
    };
    Verdict verdict = kSound;
    std::string detail;           // kDamaged: what is wrong with the stream; kTooLarge: the limit
    std::uint64_t nInflated = 0;  // bytes the compressed stream was inflated to
};

// Reads a file through before the document is emptied for it: whether its text begins with
// the project's element, and, for a compressed project, whether its stream inflates within
// UnpackLimit without damage, without the text being read. A stream that merely ends early (a
// cut file) passes: it is read as far as it holds, as a cut plain file is. Throws
// platform::FileException when the archive fails.
FileCheck CheckFile(platform::Archive& ar);

// The text as the parser is given it: a whole markup construct at a time (a tag with its
// attribute values, a comment, a processing instruction, a declaration, a reference). The
// parser reads an unfinished construct again from its start with every piece it is given, so
// one of megabytes fed in pieces costs its length squared; held back until its end has come,
// each is read once. A construct longer than kMaxConstruct is not handed on at all.
class MarkupFeeder {
public:
    static constexpr std::size_t kMaxConstruct = 16 * 1024 * 1024;
    using Sink = void (*)(const char* text, std::size_t count, void* context);

    // Hands on what of text is not part of a construct still open. False once that construct
    // has passed kMaxConstruct: nothing more is handed on.
    bool Feed(const char* text, std::size_t count, Sink sink, void* context);
    // At the end of the text: hands on what is held, so that the parser can say what is
    // unfinished.
    void Finish(Sink sink, void* context);

    // Every byte handed on, for tests of the work done: each byte of the text once at most.
    std::uint64_t BytesHandedOn() const { return m_nHandedOn; }

private:
    enum class State : std::uint8_t {
        kContent,
        kReference,      // after '&'
        kOpen,           // after '<'
        kTag,            // in a tag, outside its attribute values
        kQuoted,         // in an attribute value
        kBang,           // after "<!"
        kBangDash,       // after "<!-"
        kCdataOpen,      // after "<![" and some of "CDATA["
        kComment,        // in a comment
        kCommentDash,    // after one '-' in a comment
        kCommentDashes,  // after two
        kInstruction,    // in a processing instruction
        kQuestion,       // after '?' in one
        kDeclaration,    // in another "<!" construct
        kCdata,          // in a CDATA section: its text the parser takes piece by piece
        kCdataBracket,
        kCdataBrackets,
    };
    bool Holding() const;
    void HandOn(const char* text, std::size_t count, Sink sink, void* context);

    State m_state = State::kContent;
    char m_quote = 0;
    int m_nMatched = 0;
    bool m_bTooLong = false;
    std::string m_held;
    std::uint64_t m_nHandedOn = 0;
};

// The text with every byte that is not part of valid UTF-8 read as Windows-1252, and without
// the characters XML cannot carry at all (control characters other than TAB, LF and CR, and
// U+FFFE, U+FFFF), so that whatever a text holds, the file stays readable.
std::string MakeXmlSafe(std::string_view text);

// Turns a stream of bytes into valid UTF-8: valid sequences pass through, every other byte
// is taken as a Windows-1252 character. Older project files were written in that code page
// without saying so; valid UTF-8 is what this program writes. A sequence cut by the end of a
// piece is held until the next piece completes or breaks it.
class Utf8Mender {
public:
    using Sink = void (*)(const char* text, std::size_t count, void* context);

    // Hands the mended bytes to sink: the piece itself when it needs no change.
    void Mend(const char* bytes, std::size_t count, Sink sink, void* context);
    // At the end of the stream: a sequence still held is taken as Windows-1252.
    void Finish(Sink sink, void* context);

private:
    void MendSlowly(const unsigned char* p, std::size_t count);
    void AppendWindows1252(unsigned char byte);

    unsigned char m_held[4] = {0, 0, 0, 0};
    std::size_t m_nHeld = 0;
    std::string m_out;
};

// Where embedded files are extracted: a file of the temporary folder, written in large blocks
// so that the decoder's small blocks cost no system call each. A write that fails is retried
// as the codec does; after that the file is spoilt and every later write fails at once.
class ExtractFile : public platform::ByteSink {
public:
    static constexpr std::size_t kBufferSize = 64 * 1024;

    // Takes a file made and opened for writing elsewhere (the placeholder of its name).
    void Adopt(platform::File file);
    bool IsOpen() const { return m_file.IsOpen(); }
    std::ptrdiff_t Write(const std::uint8_t* bytes, std::size_t count) override;
    // Writes what is held and closes. False when any byte did not reach the file.
    bool Close();

    int ErrorNumber() const { return m_nError; }
    // Every byte taken by Write since the object was made, over all the files it created.
    std::uint64_t BytesTaken() const { return m_nTaken; }

private:
    bool FlushBuffer();

    platform::File m_file;
    std::vector<std::uint8_t> m_buffer;
    bool m_bFailed = false;
    int m_nError = 0;
    std::uint64_t m_nTaken = 0;
};

// What stays free on the disk of the temporary folder while a project's attached files are
// extracted there: a project whose files would take it is refused, so that opening a file never
// fills the disk.
inline constexpr std::uint64_t kFreeSpaceReserve = 16ull * 1024 * 1024;

// How the free space of the temporary folder is measured; tests put in one that answers what
// they need. nullptr: the file system's own answer.
using FreeSpaceProbe = std::optional<std::uint64_t> (*)(const std::string& folder);
void SetFreeSpaceProbe(FreeSpaceProbe probe);

// The pause between attempts of a failing extraction write; tests put in one that does not
// sleep.
void SetExtractRetryPause(base64::RetryPause pause);

// The compressor's memory functions while writing (Z_NULL for zlib's own); tests put in ones
// that fail.
void SetCompressorAllocator(alloc_func allocate, free_func release);

}  // namespace project_file

// The text with "&", "<", the double quote and ">" replaced by their references, in that order.
// The apostrophe stays.
std::string EscapeXmlText(std::string text);

// The value of the first attribute named exactly name in the parser's null-ended list of name
// and value pairs; nullptr when there is none or the list is null.
const char* GetXmlAttribute(const char* name, const char** attributes);

// A Segment element of the row being read: applied once the row exists.
struct CXMLIndivSegment {
    std::string strSpecies;
    int nNumber = 0;  // 1-based
};

// The state of one read, handed to the parser as its user data.
class CXMLReadContext {
public:
    // Elements the reader asks "are we inside it?" about, and the ones whose text it uses.
    enum ElementKind : std::uint8_t {
        kOther,
        kText,  // an element whose text the reader may use
        kRow,
        kProjectProperties,
        kSponsor,
        kCustomSpecies,
        kSpline,
        kThreeDProfile,
        kKindCount,
    };

    // Nesting deeper than any project has; beyond it the parser is stopped, so that a hostile
    // file cannot make the reader hold its whole text as open elements.
    static constexpr int kMaxDepth = 256;
    // The longest element text kept, in bytes: far beyond any comment or note a person
    // writes, and still a bound on what one element can make the reader hold.
    static constexpr std::size_t kMaxText = 16 * 1024 * 1024;
    // The longest attribute value kept, in bytes: names and numbers are far shorter, and a
    // name of megabytes would slow every drawing of it.
    static constexpr std::size_t kMaxAttribute = 4 * 1024;
    static constexpr int kNoRingType = 99;

    explicit CXMLReadContext(COstrandDoc* doc);
    ~CXMLReadContext();

    CXMLReadContext(const CXMLReadContext&) = delete;
    CXMLReadContext& operator=(const CXMLReadContext&) = delete;

    bool IsInside(ElementKind kind) const { return m_open[kind] > 0; }

    COstrandDoc* m_pDoc;
    XML_Parser m_parser = nullptr;  // stopped on hostile input
    CBase64Decoder m_decoder;
    int m_nDepth = 0;
    bool m_bEmbedded = false;         // character data goes to the decoder (or is dropped)
    std::string m_text;               // the character data of the element being read
    std::string m_strTextElement;     // the name of the element whose text that is
    bool m_bTextCut = false;          // the element's text went over kMaxText
    bool m_bTextWarned = false;       // the user was told once
    bool m_bAttributeWarned = false;  // an attribute went over kMaxAttribute; told once
    int m_nRingType = kNoRingType;
    std::array<double, kRowValueCount> m_values{};
    std::string m_strSpecies;
    std::string m_strNotes;
    project_file::ExtractFile m_hFile;
    std::string m_strRGB;
    std::vector<ElementKind> m_elements;  // open elements, outermost first
    std::array<int, kKindCount> m_open{};
    std::vector<CXMLIndivSegment> m_pendingSegments;
    std::unique_ptr<cSpecies::CSPECIESNODE> m_pNewSpecies;

    // The embedded file being extracted: what it becomes once all of it is written.
    enum class Extracting { kNone, kSupportingFile, kPhoto, kSponsorPicture, kSpeciesImage };
    Extracting m_extracting = Extracting::kNone;
    std::string m_strExtractName;
    std::string m_strExtractPath;
    const char* m_pszExtractPrefix = "";
    // Bytes the attached files may take in the temporary folder, and the free space it was
    // measured from.
    std::uint64_t m_nExtractBudget = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_nFreeSpace = 0;

    bool m_bDiscarding = false;      // the image of a species already known is being skipped
    bool m_bProfileDropped = false;  // the overlay had more nodes than are drawn

    bool m_bStopped = false;      // the parser was stopped; nothing more is handled
    bool m_bOutOfMemory = false;  // why it was stopped, when so
    std::exception_ptr m_error;   // or this, to be raised again once the parser has returned
    bool m_bDataLost = false;     // something of the file could not be kept
};

void XMLCALL OnXmlStartElement(void* context, const XML_Char* name, const XML_Char** attributes);
void XMLCALL OnXmlEndElement(void* context, const XML_Char* name);
void XMLCALL OnXmlCharacterData(void* context, const XML_Char* text, int count);
