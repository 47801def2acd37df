#pragma once

#include <exception>
#include <string>

namespace platform {

class Archive;

// Thrown by Serialize while storing when the user chose, at a question, not to save after all:
// the save stops, the file on disk stays as it was, and nothing more is said.
class SaveCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "The save was cancelled."; }
};

// The document side of a single-document program: the modified flag, the file it belongs to,
// and the New / Open / Save steps around the document's own Serialize.
class Document {
public:
    virtual ~Document() = default;

    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }

    const std::string& GetPathName() const { return m_strPathName; }
    void SetPathName(const std::string& path) { m_strPathName = path; }
    // The file's name without its folder, or "Untitled".
    std::string GetTitle() const;

    // Empties the document for a new project; false stops the New.
    virtual bool OnNewDocument();
    // Reads the file into the emptied document. False, with the user told why, when the file
    // cannot be opened or is refused before reading (the document is then as it was),
    // or when reading failed (the document is then empty and belongs to no file).
    virtual bool OnOpenDocument(const std::string& path);
    // Writes the document to a new file beside path and renames it over path only when all of
    // it was written, so a failed save leaves the old file as it was. False, with the user told
    // why, on any failure (or silently when the user cancelled it, see SaveCancelled); the
    // document then stays modified.
    virtual bool OnSaveDocument(const std::string& path);
    virtual void DeleteContents() {}

    // Writes the document to a storing archive or reads it from a loading one. Throws
    // FileException when the archive fails; reports its own problems with the content.
    virtual void Serialize(Archive& ar) = 0;
    // Reads a file through before the document is emptied for it: why it cannot be opened, in
    // words that follow "Cannot open <file>: ", or empty when nothing is found. Throws
    // FileException when the archive fails. The default finds nothing.
    virtual std::string CheckBeforeOpen(Archive& ar);

protected:
    // Set by Serialize when reading stopped early on a damaged file: the document keeps what
    // was read but no longer belongs to that file, so a Save cannot overwrite it with less.
    void SetLoadIncomplete() { m_bLoadIncomplete = true; }

private:
    bool m_bModified = false;
    bool m_bLoadIncomplete = false;
    std::string m_strPathName;
};

}  // namespace platform
