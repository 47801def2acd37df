#include "model/species.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "model/model_text.h"
#include "model/number_text.h"
#include "model/settings.h"

namespace {

constexpr const char* kCustomSpeciesValue = "CustomSpecies";

// Colours are stored as the signed 32-bit decimal that stored settings hold, so every COLORREF
// reads back as itself.
std::string FormatColor(COLORREF color) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(color));
    return std::string(buffer, result.ptr);
}

// Read as a 32-bit long would be: the leading integer, held at the nearest limit when too large.
COLORREF ParseColor(std::string_view text) {
    const std::int64_t value = std::clamp<std::int64_t>(numtext::ParseLeadingInt64(text),
                                                        std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
    return static_cast<COLORREF>(static_cast<std::int32_t>(value));
}

// A TAB separates the fields and a NUL ends the string, so neither can be written inside one.
std::string WithoutSeparators(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\0'; }, ' ');
    return text;
}

bool HoldsSeparator(std::string_view text) {
    return text.find_first_of(std::string_view("\t\0", 2)) != std::string_view::npos;
}

std::string FormatCustomSpecies(const cSpecies::CSPECIESNODE& node) {
    std::string text = WithoutSeparators(node.strName);
    text += '\t';
    // A path with a separator in it cannot be written faithfully, and a changed path might
    // name some other file; such a species keeps its name and colour and loses the image.
    if (!node.bTextured || HoldsSeparator(node.strTexturePath)) {
        text += FormatColor(node.crColor);
        return text;
    }
    text += 'D';
    text += FormatColor(node.crColor);
    text += '\t';
    text += node.strTexturePath;
    text += '\t';
    text += numtext::FormatFixed(node.dWidth, 6);
    text += '\t';
    text += numtext::FormatFixed(node.dHeight, 6);
    return text;
}

// The strings of the value as the bytes of a multi-string hold them: a NUL inside a string ends
// it and starts the next.
std::vector<std::string> StoredStrings(const platform::RegistryValue& value) {
    std::vector<std::string> texts;
    if (value.type == platform::RegistryType::MultiText) {
        texts = value.texts;
    } else if (value.type == platform::RegistryType::Text) {
        texts.push_back(value.text);
    }
    std::vector<std::string> strings;
    for (const std::string& text : texts) {
        std::size_t start = 0;
        for (std::size_t nul = text.find('\0'); nul != std::string::npos;
             nul = text.find('\0', start)) {
            strings.push_back(text.substr(start, nul - start));
            start = nul + 1;
        }
        strings.push_back(text.substr(start));
    }
    return strings;
}

}  // namespace

// clang-format off
constexpr std::array<SpeciesRow, 65> kBuiltInSpecies = {{
    {"Ash", RGB(244, 210, 130), 182},
    {"Basswood", RGB(250, 234, 197), 185},
    {"Beech", RGB(250, 232, 190), 184},
    {"Birch", RGB(253, 247, 232), 180},
    {"African Blackwood", RGB(77, 55, 77), 186},
    {"Bloodwood", RGB(143, 22, 47), 187},
    {"Bocote", RGB(197, 177, 114), 242},
    {"Brazilian Rosewood", RGB(109, 69, 39), 229},
    {"Bubinga", RGB(152, 79, 54), 188},
    {"Canarywood", RGB(174, 112, 28), 189},
    {"Chakte-kok", RGB(208, 70, 55), 190},
    {"Chakte-viga", RGB(179, 58, 0), 191},
    {"Chechem", RGB(150, 69, 29), 192},
    {"Cherry", RGB(190, 116, 97), 193},
    {"Cocobolo", RGB(211, 87, 56), 194},
    {"Cottonwood", RGB(235, 181, 99), 195},
    {"Cypress", RGB(240, 177, 115), 196},
    {"Ebony", RGB(63, 72, 17), 197},
    {"Elm", RGB(191, 106, 21), 198},
    {"Goncalo Alves", RGB(130, 92, 68), 199},
    {"Gum", RGB(201, 99, 50), 200},
    {"Hackberry", RGB(239, 216, 137), 201},
    {"Hickory", RGB(217, 153, 89), 202},
    {"Holly", RGB(255, 252, 232), 203},
    {"Honduras Rosewood", RGB(158, 121, 10), 226},
    {"Indian Rosewood", RGB(70, 21, 34), 225},
    {"Jatoba", RGB(154, 101, 48), 204},
    {"Jelutong", RGB(234, 210, 138), 205},
    {"Kingwood", RGB(118, 37, 57), 206},
    {"Koa", RGB(137, 90, 58), 207},
    {"Lacewood", RGB(193, 125, 57), 208},
    {"Limba", RGB(145, 118, 81), 209},
    {"Madagascar Rosewood", RGB(106, 32, 73), 227},
    {"Madrone", RGB(211, 170, 160), 210},
    {"Mahogany", RGB(146, 103, 65), 211},
    {"Maple", RGB(253, 251, 232), 212},
    {"Mesquite", RGB(134, 80, 70), 101},
    {"Myrtlewood", RGB(185, 185, 168), 213},
    {"Oak", RGB(213, 183, 115), 214},
    {"Olivewood", RGB(231, 192, 135), 215},
    {"Osage Orange", RGB(222, 217, 27), 216},
    {"Padouk", RGB(162, 49, 26), 217},
    {"Pearwood", RGB(209, 166, 137), 218},
    {"Pequia Amarello", RGB(242, 227, 142), 219},
    {"Pink Ivory", RGB(219, 83, 123), 220},
    {"Poplar", RGB(220, 177, 31), 221},
    {"Purpleheart", RGB(131, 52, 109), 222},
    {"Redheart", RGB(137, 50, 37), 102},
    {"Redwood", RGB(137, 50, 37), 223},
    {"Santos Rosewood", RGB(151, 79, 70), 224},
    {"Sapele", RGB(167, 69, 67), 228},
    {"Sassafras", RGB(201, 143, 24), 230},
    {"Sycamore", RGB(235, 148, 61), 231},
    {"See Instructions", RGB(244, 210, 130), 0},
    {"Tambootie", RGB(148, 85, 69), 232},
    {"Teak", RGB(122, 45, 33), 233},
    {"Tulipwood", RGB(219, 130, 100), 234},
    {"Verawood", RGB(123, 122, 72), 235},
    {"Walnut", RGB(152, 112, 107), 181},
    {"Wenge", RGB(85, 51, 45), 236},
    {"Willow", RGB(227, 150, 34), 237},
    {"Yellowheart", RGB(255, 255, 149), 241},
    {"Yew", RGB(134, 80, 70), 238},
    {"Zebrawood", RGB(188, 151, 73), 239},
    {"Ziricote", RGB(57, 40, 26), 240},
}};
// clang-format on

constexpr std::array<SpeciesAlias, 4> kSpeciesAliases = {{
    {"Brazillian Rosewood", "Brazilian Rosewood"},
    {"Brazilian Cherry", "Jatoba"},
    {"Chakta-kok", "Chakte-kok"},
    {"Chakte-vega", "Chakte-viga"},
}};

const char* LookupSpeciesAlias(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    for (const SpeciesAlias& alias : kSpeciesAliases) {
        if (std::string_view(alias.pszOld) == name) {
            return alias.pszNew;
        }
    }
    return nullptr;
}

std::string SpeciesNameToShow(std::string_view name) {
    std::size_t units = 0;
    std::size_t end = 0;
    while (end < name.size()) {
        const auto lead = static_cast<unsigned char>(name[end]);
        std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (std::size_t k = 1; k < length; ++k) {
            if (end + k >= name.size() ||
                (static_cast<unsigned char>(name[end + k]) & 0xC0) != 0x80) {
                length = 1;  // not UTF-8: a byte is a character
                break;
            }
        }
        const std::size_t weight = length == 4 ? 2 : 1;
        if (units + weight > static_cast<std::size_t>(cSpecies::kMaxShownNameLength)) {
            return std::string(name.substr(0, end)) + "\u2026";
        }
        units += weight;
        end += length;
    }
    return std::string(name);
}

cSpecies::CSPECIESNODE::CSPECIESNODE() {
    Init(nullptr, 0, SPECIES_CUSTOM, 0);
}

cSpecies::CSPECIESNODE::CSPECIESNODE(const char* name, COLORREF color, std::uint8_t flags,
                                     int bitmapId) {
    Init(name, color, flags, bitmapId);
}

cSpecies::CSPECIESNODE::CSPECIESNODE(const char* name, COLORREF color, std::uint8_t flags,
                                     const char* texturePath, double width, double height)
    : nFlags(flags),
      bTextured(true),
      strName(EmptyIfNull(name)),
      nBitmapId(0),
      crColor(color),
      strTexturePath(EmptyIfNull(texturePath)),
      dWidth(width),
      dHeight(height) {}

void cSpecies::CSPECIESNODE::Init(const char* name, COLORREF color, std::uint8_t flags,
                                  int bitmapId) {
    nFlags = flags;
    bTextured = false;
    strName = EmptyIfNull(name);
    nBitmapId = bitmapId;
    crColor = color;
    strTexturePath.clear();
    dWidth = 1.0;
    dHeight = 1.0;
    strStored.clear();
}

cSpecies::cSpecies() : cSpecies(platform::ProgramRegistry()) {}

cSpecies::cSpecies(platform::Registry& store) : m_store(store) {
    for (const SpeciesRow& row : kBuiltInSpecies) {
        m_species.emplace_back(row.pszName, row.crColor, std::uint8_t{0}, row.nBitmapId);
    }
    m_bDirty = LoadCustomSpecies();
}

cSpecies::~cSpecies() {
    SaveCustomSpecies();
}

std::size_t cSpecies::FoldedHash::operator()(std::string_view name) const {
    // FNV-1a over the letters as lower case.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        const char folded = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        hash = (hash ^ static_cast<unsigned char>(folded)) * 1099511628211ull;
    }
    return static_cast<std::size_t>(hash);
}

bool cSpecies::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    return EqualsIgnoringCase(a, b);
}

void cSpecies::RebuildIndex() const {
    m_lastFound = nullptr;
    m_index.clear();
    auto& list = const_cast<SpeciesList&>(m_species);
    for (iterator it = list.begin(); it != list.end(); ++it) {
        auto [entry, added] = m_index.try_emplace(it->strName, IndexEntry{it});
        if (!added) {
            entry->second.bShared = true;
        }
    }
    m_nIndexedChanges = m_species.Changes();
    m_bIndexStale = false;
}

const cSpecies::IndexEntry* cSpecies::LookUp(std::string_view name) const {
    if (m_bIndexStale || m_nIndexedChanges != m_species.Changes()) {
        RebuildIndex();
    }
    if (m_lastFound != nullptr && EqualsIgnoringCase(m_lastFound->first, name) &&
        EqualsIgnoringCase(m_lastFound->second.first->strName, name)) {
        return &m_lastFound->second;
    }
    auto found = m_index.find(name);
    if (found != m_index.end() && !EqualsIgnoringCase(found->second.first->strName, name)) {
        // Renamed in place without a word: the index is made again from the names as they are.
        RebuildIndex();
        found = m_index.find(name);
    }
    if (found == m_index.end()) {
        return nullptr;
    }
    m_lastFound = &*found;
    return &found->second;
}

cSpecies::iterator cSpecies::Find(const char* name) {
    const IndexEntry* entry = LookUp(EmptyIfNull(name));
    return entry != nullptr ? entry->first : m_species.end();
}

cSpecies::const_iterator cSpecies::Find(const char* name) const {
    const IndexEntry* entry = LookUp(EmptyIfNull(name));
    return entry != nullptr ? const_iterator(entry->first) : m_species.end();
}

COLORREF cSpecies::GetColor(const char* name) const {
    const_iterator found = Find(name);
    return found != m_species.end() ? found->crColor : 0;
}

int cSpecies::GetBitmapId(const char* name) const {
    const std::string_view wanted = EmptyIfNull(name);
    const IndexEntry* entry = LookUp(wanted);
    if (entry == nullptr) {
        return 0;
    }
    if (!entry->bShared) {
        return entry->first->strName == wanted ? entry->first->nBitmapId : 0;
    }
    // Names alike but for case: the first written exactly as asked wins.
    for (auto it = const_iterator(entry->first); it != m_species.end(); ++it) {
        if (it->strName == wanted) {
            return it->nBitmapId;
        }
    }
    return 0;
}

void cSpecies::AddSpecies(const CSPECIESNODE& node) {
    const bool indexHeld = !m_bIndexStale && m_nIndexedChanges == m_species.Changes();
    m_species.push_back(node);
    m_bDirty = true;
    if (indexHeld) {
        auto [entry, added] =
            m_index.try_emplace(node.strName, IndexEntry{std::prev(m_species.end())});
        if (!added) {
            entry->second.bShared = true;
        }
        m_nIndexedChanges = m_species.Changes();
    }
}

CBrush* cSpecies::GetBrush(const char* name) {
    int id = GetBitmapId(name);
    COLORREF color = 0;
    if (id == 0 || g_settings.m_nDisplayQuality == 0) {
        color = GetColor(name);
        id = 0;
    }
    for (SPECIESBRUSH& entry : m_brushCache) {
        if (entry.nBitmapId == id && (id != 0 || entry.crColor == color)) {
            return entry.pBrush.get();
        }
    }
    std::rotate(m_brushCache.rbegin(), m_brushCache.rbegin() + 1, m_brushCache.rend());
    SPECIESBRUSH& entry = m_brushCache.front();
    entry.pBrush = std::make_unique<CBrush>();
    entry.nBitmapId = id;
    entry.crColor = color;
    if (id != 0) {
        CTextureBitmap texture;
        if (texture.LoadFromLibrary(static_cast<unsigned>(id))) {
            // Library pixels are never drawn into: the brush shares them.
            entry.pBrush->CreatePatternBrush(
                std::shared_ptr<const DibPixels>(texture.SharedPixels()));
        }
    }
    // Also where the texture library is missing: the wood's colour rather than no fill.
    if (entry.pBrush->GetSafeHandle() == nullptr) {
        entry.pBrush->CreateSolidBrush(id != 0 ? GetColor(name) : color);
    }
    return entry.pBrush.get();
}

CTextureBitmap* cSpecies::GetTexture(const char* name,
                                     const std::shared_ptr<platform::LandingWaiter>& waiter) {
    if (name == nullptr) {
        return nullptr;
    }
    const bool allTextures = g_settings.m_nDisplayQuality == 2;
    const std::string_view wanted(name);
    for (auto it = m_textureCache.begin(); it != m_textureCache.end(); ++it) {
        if (it->strName.empty() || it->strName != wanted || !(it->bTextured || allTextures)) {
            continue;
        }
        CTextureBitmap& cached = *it->pBitmap;
        if (!cached.IsWaitingForPicture()) {
            return cached.GetSafeHandle() != nullptr ? it->pBitmap.get() : nullptr;
        }
        if (!cached.PictureLanded() && waiter != nullptr) {
            cached.TellWhenLanded(waiter);
            return nullptr;
        }
        // Its picture has landed, or a drawing that cannot wait needs it: the entry is made
        // again below, in its own place.
        it->strName.clear();
        std::rotate(it, std::next(it), m_textureCache.end());
        break;
    }
    const_iterator found = Find(name);
    if (found == m_species.end()) {
        return nullptr;
    }
    const bool hasTexture =
        found->bTextured ? !found->strTexturePath.empty() : found->nBitmapId != 0;
    if (!(allTextures || found->bTextured) || !hasTexture) {
        return nullptr;
    }
    std::rotate(m_textureCache.rbegin(), m_textureCache.rbegin() + 1, m_textureCache.rend());
    SPECIESTEXTURE& entry = m_textureCache.front();
    entry.pBitmap = std::make_unique<CTextureBitmap>();
    entry.strName = name;
    entry.bTextured = found->bTextured;
    CTextureBitmap& texture = *entry.pBitmap;
    if (found->bTextured) {
        if (!texture.LoadFromFile(found->strTexturePath.c_str(), waiter)) {
            return nullptr;
        }
        if (found->dWidth == 0.0 || found->dHeight == 0.0) {
            texture.m_bStretch = true;
        } else {
            texture.SetSizeInInches(found->dWidth, found->dHeight);
        }
    } else if (!texture.LoadFromLibrary(static_cast<unsigned>(found->nBitmapId))) {
        return nullptr;
    }
    return &texture;
}

void cSpecies::ForgetTexture(const char* name) {
    const std::string_view forgotten = EmptyIfNull(name);
    for (SPECIESTEXTURE& entry : m_textureCache) {
        if (entry.strName == forgotten) {
            entry.strName.clear();
        }
    }
}

void cSpecies::DeleteSpecies(iterator position) {
    if (position->bTextured) {
        ForgetTexture(position->strName.c_str());
    }
    m_bDirty = true;
    m_species.erase(position);
}

void cSpecies::PurgeProjectSpecies() {
    for (iterator it = m_species.begin(); it != m_species.end();) {
        iterator next = std::next(it);
        if ((it->nFlags & SPECIES_PROJECT) != 0) {
            DeleteSpecies(it);
        }
        it = next;
    }
}

// Every user species is written, however many there are: the value is a list of strings and has
// no size of its own to keep within.
void cSpecies::SaveCustomSpecies() {
    if (!m_bDirty) {
        return;
    }
    std::vector<std::string> strings;
    for (const CSPECIESNODE& node : m_species) {
        if ((node.nFlags & SPECIES_CUSTOM) != 0 && node.strName.size() <= kMaxStoredNameBytes) {
            strings.push_back(StoredString(node));
        }
    }
    m_store.CreateKey(platform::kMakerKey);
    if (!m_store.CreateKey(platform::kProgramKey)) {
        return;
    }
    if (m_store.SetValue(platform::kProgramKey, kCustomSpeciesValue,
                         platform::RegistryValue::MakeMultiText(std::move(strings)))) {
        m_bDirty = false;
    }
}

namespace {

// One stored string read into a species; nothing when the string ends the reading (malformed).
std::optional<cSpecies::CSPECIESNODE> ParseCustomSpecies(const std::string& text) {
    const std::size_t tab = text.find('\t');
    if (text.empty() || tab == std::string::npos || tab + 1 == text.size()) {
        return std::nullopt;
    }
    const std::string name = text.substr(0, tab);
    const std::string_view rest = std::string_view(text).substr(tab + 1);
    if (rest.front() != 'D') {
        return cSpecies::CSPECIESNODE(name.c_str(), ParseColor(rest), cSpecies::SPECIES_CUSTOM, 0);
    }
    const std::size_t pathTab = rest.find('\t');
    const std::size_t widthTab =
        pathTab == std::string_view::npos ? pathTab : rest.find('\t', pathTab + 1);
    const std::size_t heightTab =
        widthTab == std::string_view::npos ? widthTab : rest.find('\t', widthTab + 1);
    if (heightTab == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string path(rest.substr(pathTab + 1, widthTab - pathTab - 1));
    return cSpecies::CSPECIESNODE(
        name.c_str(), ParseColor(rest.substr(1)), cSpecies::SPECIES_CUSTOM, path.c_str(),
        numtext::ParseLeadingDouble(rest.substr(widthTab + 1, heightTab - widthTab - 1)),
        numtext::ParseLeadingDouble(rest.substr(heightTab + 1)));
}

// An image path longer than the system takes, which can name no file, is dropped (the species
// keeps its colour). True when the species is not to be stored as it stands: its path was
// dropped, or its name is longer than the store keeps (the species stays for the run, whole).
bool KeepToLimits(cSpecies::CSPECIESNODE& node) {
    bool changed = node.strName.size() > cSpecies::kMaxStoredNameBytes;
    if (node.bTextured && node.strTexturePath.size() >= static_cast<std::size_t>(PATH_MAX)) {
        node.Init(node.strName.c_str(), node.crColor, node.nFlags, 0);
        changed = true;
    }
    return changed;
}

bool SameSpecies(const cSpecies::CSPECIESNODE& a, const cSpecies::CSPECIESNODE& b) {
    return a.nFlags == b.nFlags && a.bTextured == b.bTextured && a.strName == b.strName &&
           a.nBitmapId == b.nBitmapId && a.crColor == b.crColor &&
           a.strTexturePath == b.strTexturePath && a.dWidth == b.dWidth && a.dHeight == b.dHeight;
}

}  // namespace

std::string cSpecies::StoredString(const CSPECIESNODE& node) {
    // A species as it was read is written back byte for byte: formatting it again could change
    // how its numbers are written, and the string is the user's.
    if (!node.strStored.empty()) {
        std::optional<CSPECIESNODE> loaded = ParseCustomSpecies(node.strStored);
        if (loaded && SameSpecies(*loaded, node)) {
            return node.strStored;
        }
    }
    return FormatCustomSpecies(node);
}

// Malformed data never stops the start-up: it ends the reading, keeping what was read before it.
// A species whose image cannot be read now (a drive not mounted, a folder moved) is kept: it is
// drawn in its colour until the image is back, and saved as it was.
bool cSpecies::LoadCustomSpecies() {
    std::optional<platform::RegistryValue> value =
        m_store.QueryValue(platform::kProgramKey, kCustomSpeciesValue);
    if (!value) {
        return false;
    }
    bool cut = false;
    for (const std::string& text : StoredStrings(*value)) {
        std::optional<CSPECIESNODE> node = ParseCustomSpecies(text);
        if (!node) {
            break;
        }
        // A changed species is written anew; its old string would bring the length back.
        if (KeepToLimits(*node)) {
            cut = true;
        } else {
            node->strStored = text;
        }
        m_species.push_back(std::move(*node));
    }
    return cut;
}
