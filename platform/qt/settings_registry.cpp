#include "platform/qt/settings_registry.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <optional>

namespace platform {
namespace {

// The store is read while the program's globals are built, before main(): whatever it touches
// must be constant-initialised, never a QString made by a constructor at start-up.
constexpr QLatin1StringView kTextTag("sz");
constexpr QLatin1StringView kNumberTag("dword");
constexpr QLatin1StringView kMultiTextTag("multi_sz");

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

}  // namespace

SettingsRegistry::SettingsRegistry(const std::string& filePath) {
    const QString path = QString::fromStdString(filePath);
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    m_settings->allKeys();  // the file is parsed on first use; status() tells only then
    if (m_settings->status() == QSettings::FormatError) {
        // A damaged file would refuse every later write. Keep it aside for the user and start
        // afresh with the defaults.
        m_settings.reset();
        const QString aside = path + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(path, aside);
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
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
    if (!group || m_settings->status() != QSettings::NoError) {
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
    if (!group) {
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
    if (!group) {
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
