#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

// The File menu's list of recently used projects, newest first, kept in the settings store
// under the program's key: subkey "Recent File List", values "File1" … "FileN".
class CRecentFileList {
public:
    static constexpr std::string_view kSection = platform::kRecentFileListKey;

    CRecentFileList(platform::Registry& store, int size);

    // Replaces the list by what the store holds; missing or empty values are skipped.
    void ReadList();
    // Writes every entry and deletes the values of the empty places.
    void WriteList();

    // Puts the path first; an entry for the same file moves up instead of appearing twice. The
    // oldest entry falls off when the list is full.
    void Add(const std::string& path);
    void Remove(int index);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    const std::string& operator[](int index) const { return m_entries[index]; }
    const std::vector<std::string>& Entries() const { return m_entries; }

    // The menu text of an entry: "&1 name.tvo", the folder left out.
    std::string GetDisplayName(int index) const;

private:
    platform::Registry& m_store;
    int m_nSize;
    std::vector<std::string> m_entries;
};
