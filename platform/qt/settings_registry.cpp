#include "platform/qt/settings_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QSettings>
#include <QString>
#include <QStringList>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/atomic_file_writer.h"
#include "platform/file.h"

namespace platform {
namespace {

// The store is read while the program's globals are built, before main(): whatever it touches
// must be constant-initialised, never a QString made by a constructor at start-up.
constexpr QLatin1StringView kTextTag("sz");
constexpr QLatin1StringView kNumberTag("dword");
constexpr QLatin1StringView kMultiTextTag("multi_sz");

constexpr const char* kTooLarge = "it holds over 2 MB, far more than the program's settings";

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool StartsWithKey(std::string_view key, std::string_view prefix) {
    if (key.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(key[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return key.size() == prefix.size() || key[prefix.size()] == '\\';
}

// The QSettings group of a key under kProgramKey: "" for the key itself, "Recent File List"
// for a subkey. Nothing for keys outside it.
std::optional<QString> GroupOf(std::string_view key) {
    if (!StartsWithKey(key, kProgramKey)) {
        return std::nullopt;
    }
    std::string_view rest = key.substr(kProgramKey.size());
    while (!rest.empty() && rest.front() == '\\') {
        rest.remove_prefix(1);
    }
    QString group = FromUtf8(rest);
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

QString ValueKey(const QString& group, std::string_view name) {
    QString valueName = FromUtf8(name);
    // QSettings reads '/' and '\' in a key as group separators; a registry value name may hold
    // them.
    valueName.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    valueName.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return group.isEmpty() ? valueName : group + QLatin1Char('/') + valueName;
}

// A key or section as the file holds it, read back as QSettings reads it: "%20" is a space
// (any "%XX" a byte) and a backslash separates groups.
std::string UnescapedIniKey(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) && hex(text[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i] == '\\' ? '/' : text[i];
        }
    }
    return out;
}

// Goes through the file's lines, each with its line end (a line ending in an odd number of
// backslashes goes on in the next one, as QSettings reads it), and tells keep which of them
// belong to the group but are not one of its list's values. Stops when keep returns false.
// False when the file cannot be read, or holds a line longer than any the store keeps.
template <typename Keep>
bool ScanIniLines(File& file, const std::string& group, const SettingsRegistry::KeptList& kept,
                  Keep keep) {
    const std::string inGroup = group + '/';
    std::string section;
    const auto listed = [&kept](std::string_view name) {
        if (name.substr(0, kept.prefix.size()) != kept.prefix) {
            return false;
        }
        const std::string_view number = name.substr(kept.prefix.size());
        if (number.empty() || number.size() > 9 || number.front() == '0' ||
            number.find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
        return std::stoi(std::string(number)) <= kept.count;
    };
    const auto judge = [&](const std::string& line) {
        std::string_view text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string_view::npos || text[first] == ';' || text[first] == '#') {
            return true;
        }
        if (text[first] == '[') {
            const std::size_t close = text.find(']', first);
            section = UnescapedIniKey(text.substr(first + 1, close == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : close - first - 1));
            if (section == "General") {
                section.clear();
            } else if (section == "%General") {
                section = "General";
            }
            return true;
        }
        const std::size_t equals = text.find('=');
        if (equals == std::string_view::npos) {
            return true;
        }
        const std::string key = UnescapedIniKey(text.substr(0, equals));
        const std::string path = section.empty() ? key : section + '/' + key;
        return path.compare(0, inGroup.size(), inGroup) != 0 ||
               listed(std::string_view(path).substr(inGroup.size()));
    };
    const auto continues = [](const std::string& line) {
        std::size_t end = line.size();
        while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r')) {
            --end;
        }
        std::size_t slashes = 0;
        while (slashes < end && line[end - 1 - slashes] == '\\') {
            ++slashes;
        }
        return slashes % 2 == 1;
    };
    std::vector<char> buffer(64 * 1024);
    std::string line;
    for (;;) {
        const std::ptrdiff_t n = file.Read(buffer.data(), buffer.size());
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        const char* next = buffer.data();
        const char* const end = next + n;
        while (next < end) {
            const auto* newline = static_cast<const char*>(
                std::memchr(next, '\n', static_cast<std::size_t>(end - next)));
            line.append(next, newline == nullptr ? end : newline + 1);
            if (line.size() > SettingsRegistry::kMaxFileBytes) {
                return false;
            }
            if (newline == nullptr) {
                break;
            }
            next = newline + 1;
            if (!continues(line)) {
                if (!keep(line, judge(line))) {
                    return true;
                }
                line.clear();
            }
        }
    }
    if (!line.empty()) {
        keep(line, judge(line));
    }
    return true;
}

// Whether what the store would keep of the file stays within kMaxFileBytes: the whole file, or,
// when the store keeps a list, the file less the values of the list's subkey that are not the
// list's own. Reads no further than the bound once it is passed; leaves the file at its start.
bool KeptWithinBound(File& file, const std::optional<QString>& group,
                     const std::optional<SettingsRegistry::KeptList>& kept) {
    struct stat info {};
    if (::fstat(file.Descriptor(), &info) != 0) {
        return false;
    }
    if (static_cast<std::uint64_t>(info.st_size) <= SettingsRegistry::kMaxFileBytes) {
        return true;
    }
    if (!group || !kept) {
        return false;
    }
    std::uint64_t keptBytes = 0;
    const bool read = ScanIniLines(file, group->toStdString(), *kept,
                                   [&keptBytes](const std::string& line, bool keep) {
                                       if (keep) {
                                           keptBytes += line.size();
                                       }
                                       return keptBytes <= SettingsRegistry::kMaxFileBytes;
                                   });
    return read && keptBytes <= SettingsRegistry::kMaxFileBytes && file.Rewind();
}

// Drops from the file the values of the list's subkey that are not the list's own: the file is
// rewritten, whole or not at all, only when it holds any.
void KeepOnlyTheList(File& file, const std::string& path, const std::string& group,
                     const SettingsRegistry::KeptList& kept) {
    bool extra = false;
    if (!ScanIniLines(file, group, kept,
                      [&extra](const std::string&, bool keep) {
                          extra = !keep;
                          return keep;
                      }) ||
        !extra || !file.Rewind()) {
        return;
    }
    AtomicFileWriter writer;
    if (!writer.Begin(path)) {
        return;
    }
    const bool read = ScanIniLines(
        file, group, kept,
        [&writer](const std::string& line, bool keep) { return !keep || writer.Write(line); });
    if (read && !writer.Failed()) {
        writer.Commit();
    } else {
        writer.Abandon();
    }
}

}  // namespace

SettingsRegistry::SettingsRegistry(const std::string& filePath, std::optional<KeptList> kept)
    : m_path(filePath) {
    bool readable = true;
    // Looked at before anything opens it: a named pipe would hold the start in open() for ever,
    // and a link is followed only to see what it leads to.
    struct stat info {};
    if (::stat(filePath.c_str(), &info) == 0) {
        File file;
        if (!S_ISREG(info.st_mode)) {
            readable = SetAside(DescribeNonRegular(info.st_mode));
        } else if (!file.OpenForReading(filePath)) {
            // Swapped for something else since; a file that cannot be opened gives no values.
            if (file.LastErrorNumber() == EINVAL) {
                readable = SetAside(file.LastError());
            }
        } else {
            const std::optional<QString> group =
                kept ? GroupOf(kept->key) : std::optional<QString>();
            if (!KeptWithinBound(file, group, kept)) {
                // Parsed whole at every start and written back whole at every change: far
                // more than anything the program wrote.
                readable = SetAside(kTooLarge);
            } else if (group) {
                KeepOnlyTheList(file, filePath, group->toStdString(), *kept);
            }
        }
    }
    if (!readable) {
        return;
    }
    const QString path = QString::fromStdString(filePath);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->allKeys();  // the file is parsed on first use; status() tells only then
    if (m_settings->status() == QSettings::FormatError) {
        // A damaged file would refuse every later write. Keep it aside for the user and start
        // afresh with the defaults.
        m_settings.reset();
        if (SetAside("its contents cannot be read")) {
            m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        }
    }
}

bool SettingsRegistry::SetAside(const std::string& reason) {
    const std::string aside = m_path + ".damaged";
    const std::string cannot = "Cannot read the settings in " + m_path + ": " + reason + ".";
    ::unlink(aside.c_str());  // only the latest is kept
    if (::rename(m_path.c_str(), aside.c_str()) != 0) {
        m_notice = cannot + " The program starts with its default settings and keeps none.";
        return false;
    }
    m_notice =
        cannot + " It is kept as " + aside + ", and the program starts with its default settings.";
    return true;
}

SettingsRegistry::~SettingsRegistry() = default;

std::string SettingsRegistry::DefaultFilePath() {
    std::string config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        config = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        config = std::string(home) + "/.config";
    } else {
        config = ".config";
    }
    return config + "/Tornivo, LLC/Tornivo.conf";
}

bool SettingsRegistry::CreateKey(std::string_view key) {
    // Keys above the program's exist by definition; subkeys appear with their first value.
    return StartsWithKey(kProgramKey, key) || GroupOf(key).has_value();
}

std::optional<RegistryValue> SettingsRegistry::QueryValue(std::string_view key,
                                                          std::string_view name) {
    std::optional<QString> group = GroupOf(key);
    if (!group || !m_settings || m_settings->status() != QSettings::NoError) {
        return std::nullopt;
    }
    const QVariant stored = m_settings->value(ValueKey(*group, name));
    if (!stored.isValid()) {
        return std::nullopt;
    }
    const QStringList parts = stored.toStringList();
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    const QString& tag = parts.front();
    if (tag == kTextTag && parts.size() == 2) {
        return RegistryValue::MakeText(parts[1].toStdString());
    }
    if (tag == kNumberTag && parts.size() == 2) {
        bool ok = false;
        const qulonglong number = parts[1].toULongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        return RegistryValue::MakeNumber(static_cast<std::uint32_t>(number));
    }
    if (tag == kMultiTextTag) {
        std::vector<std::string> texts;
        texts.reserve(static_cast<size_t>(parts.size() - 1));
        for (qsizetype i = 1; i < parts.size(); ++i) {
            texts.push_back(parts[i].toStdString());
        }
        return RegistryValue::MakeMultiText(std::move(texts));
    }
    // Anything else was not written by us: treat it as missing.
    return std::nullopt;
}

bool SettingsRegistry::SetValue(std::string_view key, std::string_view name,
                                const RegistryValue& value) {
    std::optional<QString> group = GroupOf(key);
    if (!group || !m_settings) {
        return false;
    }
    QStringList parts;
    switch (value.type) {
        case RegistryType::Text:
            parts << kTextTag << QString::fromStdString(value.text);
            break;
        case RegistryType::Number:
            parts << kNumberTag << QString::number(value.number);
            break;
        case RegistryType::MultiText:
            parts << kMultiTextTag;
            for (const std::string& text : value.texts) {
                parts << QString::fromStdString(text);
            }
            break;
    }
    m_settings->setValue(ValueKey(*group, name), parts);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool SettingsRegistry::DeleteValue(std::string_view key, std::string_view name) {
    std::optional<QString> group = GroupOf(key);
    if (!group || !m_settings) {
        return false;
    }
    const QString valueKey = ValueKey(*group, name);
    if (!m_settings->contains(valueKey)) {
        return false;
    }
    m_settings->remove(valueKey);
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

}  // namespace platform
