/*
 * Opens and saves a document through Serialize and shows failures in message boxes. Opening reads
 * the file from its start twice, once for CheckBeforeOpen and once for Serialize, and drops the
 * old contents only between the two. Saving serializes into an AtomicFileWriter; the path and the
 * modified flag change only once its Commit has succeeded.
 */
#include "platform/document.h"

#include "platform/atomic_file_writer.h"
#include "platform/file.h"
#include "platform/file_archive.h"
#include "platform/ui.h"

namespace platform {
namespace {

// The cast is unchecked: it holds because OnSaveDocument gives the archive this function together
// with an AtomicFileWriter.
std::string DescribeWriter(ByteSink& sink) {
    return static_cast<AtomicFileWriter&>(sink).Error();
}

}  // namespace

std::string Document::GetTitle() const {
    if (m_strPathName.empty()) {
        return "Untitled";
    }
    const std::size_t slash = m_strPathName.find_last_of('/');
    // "/home/plan.txt" gives "plan.txt"; a path without a slash is shown whole.
    return slash == std::string::npos ? m_strPathName : m_strPathName.substr(slash + 1);
}

// An empty text lets the file through; any other becomes the reason in OnOpenDocument's message.
std::string Document::CheckBeforeOpen(Archive& /*ar*/) {
    return {};
}

bool Document::OnNewDocument() {
    DeleteContents();
    m_strPathName.clear();
    m_bModified = false;
    return true;
}

bool Document::OnOpenDocument(const std::string& path) {
    File file;
    if (!file.OpenForReading(path)) {
        // The open project is left as it was.
        CurrentUi().MessageBox(FormatMessage("Cannot open %s: %s.", {path, file.LastError()}),
                               MB_OK | MB_ICONERROR);
        return false;
    }
    WaitCursor wait;
    // A file refused before a byte of it is read costs the open project nothing.
    try {
        FileLoadArchive check(file, path);
        const std::string refusal = CheckBeforeOpen(check);
        if (!refusal.empty()) {
            CurrentUi().MessageBox(FormatMessage("Cannot open %s: %s.", {path, refusal}),
                                   MB_OK | MB_ICONERROR);
            return false;
        }
    } catch (const FileException& e) {
        CurrentUi().MessageBox(e.what(), MB_OK | MB_ICONERROR);
        return false;
    }
    // The check may have moved the read position, and Serialize must start at the first byte. This
    // stays ahead of DeleteContents, so a failed rewind still leaves the open project as it was.
    if (!file.Rewind()) {
        CurrentUi().MessageBox(FormatMessage("Cannot open %s: %s.", {path, file.LastError()}),
                               MB_OK | MB_ICONERROR);
        return false;
    }
    DeleteContents();
    m_bModified = true;  // whatever happens now, the document no longer is what it was
    // Cleared before Serialize and looked at after it, so that a mark left from an earlier load is
    // not taken for this one's.
    m_bLoadIncomplete = false;
    try {
        FileLoadArchive archive(file, path);
        Serialize(archive);
    } catch (const FileException& e) {
        // The old contents are already gone, so a failed load ends as an untitled, unmodified
        // document instead of a half-read one.
        DeleteContents();
        m_strPathName.clear();
        m_bModified = false;
        CurrentUi().MessageBox(e.what(), MB_OK | MB_ICONERROR);
        return false;
    }
    if (m_bLoadIncomplete) {
        // Keep what could be read, unbound from the damaged file and marked as changed, so
        // that a Save asks for a new name and closing asks before dropping it.
        m_strPathName.clear();
        m_bModified = true;
        m_bLoadIncomplete = false;
        return true;
    }
    m_strPathName = path;
    m_bModified = false;
    return true;
}

bool Document::OnSaveDocument(const std::string& path) {
    WaitCursor wait;
    AtomicFileWriter writer;
    // Begin's default applies here, so a named pipe or a character device is refused as a target.
    if (!writer.Begin(path)) {
        CurrentUi().MessageBox(FormatMessage("Cannot save %s: %s.", {path, writer.Error()}),
                               MB_OK | MB_ICONERROR);
        return false;
    }
    try {
        SinkStoreArchive archive(writer, path, &DescribeWriter);
        Serialize(archive);
    } catch (const SaveCancelled&) {
        // A cancelled save shows no message, unlike the failures below, but still returns false,
        // so that callers do not take it for saved.
        writer.Abandon();
        return false;
    } catch (const FileException& e) {
        writer.Abandon();
        CurrentUi().MessageBox(
            FormatMessage("%s\nThe project was not saved; %s is unchanged.", {e.what(), path}),
            MB_OK | MB_ICONERROR);
        return false;
    }
    // The writer buffers, so a full disk may show only here, after Serialize has ended without an
    // exception.
    if (!writer.Commit()) {
        CurrentUi().MessageBox(
            FormatMessage("Cannot save %s: %s.\nThe project was not saved; the file is unchanged.",
                          {path, writer.Error()}),
            MB_OK | MB_ICONERROR);
        return false;
    }
    m_strPathName = path;
    m_bModified = false;
    return true;
}

}  // namespace platform
