/*
 * Holds a list of paths in memory, newest first, and copies it to and from numbered values in the
 * settings store. Memory and store meet only in ReadList and WriteList, so a change made by Add or
 * Remove reaches the store at the next WriteList. Entry 0 in memory is value number 1 in the
 * store.
 */
#include "app/frame/recent_file_list.h"

#include <algorithm>

CRecentFileList::CRecentFileList(platform::Registry& store, int size)
    : m_store(store), m_nSize(std::max(size, 1)) {}

void CRecentFileList::ReadList() {
    m_entries.clear();
    for (int i = 1; i <= m_nSize; ++i) {
        const auto value = m_store.QueryValue(
            kSection, std::string(platform::kRecentFileValuePrefix) + std::to_string(i));
        // Gaps close up: with only values 1 and 3 present, the second becomes entry 1, and the
        // next WriteList stores it as value 2.
        if (value && value->type == platform::RegistryType::Text && !value->text.empty() &&
            std::find(m_entries.begin(), m_entries.end(), value->text) == m_entries.end()) {
            m_entries.push_back(value->text);
        }
    }
}

void CRecentFileList::WriteList() {
    if (!m_store.CreateKey(kSection)) {
        return;
    }
    for (int i = 1; i <= m_nSize; ++i) {
        const std::string name = std::string(platform::kRecentFileValuePrefix) + std::to_string(i);
        if (i <= GetCount()) {
            m_store.SetValue(kSection, name, platform::RegistryValue::MakeText(m_entries[i - 1]));
        } else {
            m_store.DeleteValue(kSection, name);
        }
    }
}

void CRecentFileList::Add(const std::string& path) {
    if (path.empty()) {
        return;
    }
    // Erased before the insert, so a path already listed does not push the oldest one out.
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (GetCount() > m_nSize) {
        m_entries.resize(m_nSize);
    }
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < GetCount()) {
        m_entries.erase(m_entries.begin() + index);
    }
}

std::string CRecentFileList::GetDisplayName(int index) const {
    if (index < 0 || index >= GetCount()) {
        return {};
    }
    const std::string& path = m_entries[index];
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // An ampersand in a file name would otherwise underline the next letter.
    std::string escaped;
    for (char c : name) {
        escaped += c;
        if (c == '&') {
            escaped += '&';
        }
    }
    // Index 0 with "/a/R&D.tvo" gives "&1 R&&D.tvo".
    return "&" + std::to_string(index + 1) + " " + escaped;
}
