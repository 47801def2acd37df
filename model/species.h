#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "model/texture_bitmap.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/gdi_types.h"
#include "platform/registry.h"

// One row of the built-in wood table: its colour and the id of its texture in the texture
// library (0 for none).
struct SpeciesRow {
    const char* pszName;
    COLORREF crColor;
    int nBitmapId;
};

// An old species name that older project files may hold, and the name that replaces it.
struct SpeciesAlias {
    const char* pszOld;
    const char* pszNew;
};

// In this order the built-in species appear in every list of species.
extern const std::array<SpeciesRow, 65> kBuiltInSpecies;
extern const std::array<SpeciesAlias, 4> kSpeciesAliases;

// The new name for an old species name (compared exactly), or nullptr when it has none.
const char* LookupSpeciesAlias(const char* name);

// A species name as a message shows it: whole up to cSpecies::kMaxShownNameLength characters
// (counted as the species dialog counts them, a character beyond the Basic Multilingual Plane as
// two), else that many and an ellipsis, never cut inside a character. Names read from a file are
// kept whole; only what a message shows of them is cut, so that a name of a megabyte does not
// make a message box of a megabyte.
std::string SpeciesNameToShow(std::string_view name);

// The catalogue of wood species: the built-in ones, the user's own (kept in the store's
// "CustomSpecies" value) and those that belong to the open project only.
//
// Other code walks m_species directly, appends nodes to it and edits nodes in place; whoever
// changes the list calls SetDirty() so that the user's species are saved. Species are removed
// only through DeleteSpecies, which is also where cached drawing objects of a species are let go.
class cSpecies {
public:
    static constexpr std::uint8_t SPECIES_CUSTOM = 1;   // the user's own, saved in the store
    static constexpr std::uint8_t SPECIES_PROJECT = 2;  // the open project's only, never saved
    // The longest name the species dialog takes.
    static constexpr int kMaxNameLength = 40;
    // The most of a name a message shows: three times what the dialog takes, so that names
    // alike in their first 40 characters are told apart.
    static constexpr int kMaxShownNameLength = 120;
    // The longest name, in bytes, kept in the store with the user's species: more than the
    // dialog's 40 characters take in any script. A user species of a longer name (brought by a
    // project file) is kept for the run only, so that a hostile name never swells the settings.
    static constexpr std::size_t kMaxStoredNameBytes = 256;

    struct CSPECIESNODE {
        // An untextured user species with no name and colour 0.
        CSPECIESNODE();
        // An untextured species; a null name is stored as an empty one.
        CSPECIESNODE(const char* name, COLORREF color, std::uint8_t flags, int bitmapId);
        // A species drawn with an image file; width and height are the inches that one copy
        // of the image covers, 0 to stretch it over the segment.
        CSPECIESNODE(const char* name, COLORREF color, std::uint8_t flags, const char* texturePath,
                     double width, double height);

        void Init(const char* name, COLORREF color, std::uint8_t flags, int bitmapId);

        std::uint8_t nFlags = SPECIES_CUSTOM;
        bool bTextured = false;
        std::string strName;
        int nBitmapId = 0;
        COLORREF crColor = 0;
        std::string strTexturePath;
        double dWidth = 1.0;
        double dHeight = 1.0;
        // The string this species was read from in the store, written back unchanged while the
        // species still says the same; empty for a species made during the run.
        std::string strStored;
    };

    // The catalogue's list, walked as any list; it counts every node added or removed, so that
    // the catalogue's index of names knows when it no longer holds.
    class SpeciesList {
    public:
        using List = std::list<CSPECIESNODE>;
        using value_type = CSPECIESNODE;
        using iterator = List::iterator;
        using const_iterator = List::const_iterator;

        iterator begin() { return m_list.begin(); }
        iterator end() { return m_list.end(); }
        const_iterator begin() const { return m_list.begin(); }
        const_iterator end() const { return m_list.end(); }
        const_iterator cbegin() const { return m_list.cbegin(); }
        const_iterator cend() const { return m_list.cend(); }
        std::size_t size() const { return m_list.size(); }
        bool empty() const { return m_list.empty(); }
        CSPECIESNODE& front() { return m_list.front(); }
        CSPECIESNODE& back() { return m_list.back(); }
        const CSPECIESNODE& front() const { return m_list.front(); }
        const CSPECIESNODE& back() const { return m_list.back(); }

        void push_back(const CSPECIESNODE& node) {
            m_list.push_back(node);
            ++m_nChanges;
        }
        void push_back(CSPECIESNODE&& node) {
            m_list.push_back(std::move(node));
            ++m_nChanges;
        }
        template <typename... Args>
        CSPECIESNODE& emplace_back(Args&&... args) {
            ++m_nChanges;
            return m_list.emplace_back(std::forward<Args>(args)...);
        }
        void pop_back() {
            m_list.pop_back();
            ++m_nChanges;
        }
        iterator erase(const_iterator position) {
            ++m_nChanges;
            return m_list.erase(position);
        }
        void clear() {
            m_list.clear();
            ++m_nChanges;
        }

        std::uint64_t Changes() const { return m_nChanges; }

    private:
        List m_list;
        std::uint64_t m_nChanges = 0;
    };
    using iterator = SpeciesList::iterator;
    using const_iterator = SpeciesList::const_iterator;

    // Reads the program's own store.
    cSpecies();
    // Reads the user's species from the given store and saves them there.
    explicit cSpecies(platform::Registry& store);
    // Saves the user's species when they changed.
    ~cSpecies();

    cSpecies(const cSpecies&) = delete;
    cSpecies& operator=(const cSpecies&) = delete;

    // The first species whose name equals name, ignoring ASCII case; m_species.end() when none.
    // A null name is looked up as an empty one. Looked up in an index of the names, made again
    // after nodes were added or removed other than through AddSpecies, or after SetDirty (which
    // whoever renames a node in place calls).
    iterator Find(const char* name);
    const_iterator Find(const char* name) const;
    bool Contains(const char* name) const { return Find(name) != m_species.end(); }

    // The colour of Find(name); 0 (black) when there is none.
    COLORREF GetColor(const char* name) const;
    // The built-in texture id of the first species named exactly name (case counts); 0 when none.
    int GetBitmapId(const char* name) const;

    // What to fill a segment of the species with, by the display quality of g_settings: at 0 a
    // solid brush of its colour; at 1 and 2 a pattern brush of its built-in texture (the name
    // must match exactly), else of its colour. A name not in the catalogue is black. Species of
    // one colour share a brush. Owned by the catalogue: valid until three other brushes have
    // been asked for.
    CBrush* GetBrush(const char* name);
    // The species' own image, at every display quality, or its built-in texture at display
    // quality 2; null when it is to be filled with GetBrush instead (also when its image cannot
    // be read, and, for a paint on screen that waiter stands for, while its image is decoded in
    // the background: the waiter is told when it lands). Owned by the catalogue: valid until
    // three other textures have been made.
    CTextureBitmap* GetTexture(const char* name,
                               const std::shared_ptr<platform::LandingWaiter>& waiter = {});
    // Stops handing out the cached texture made under name, for a species whose image changed.
    void ForgetTexture(const char* name);

    // Appends a species and marks the catalogue changed.
    void AddSpecies(const CSPECIESNODE& node);
    void DeleteSpecies(iterator position);
    // Removes every species of the open project, as a new or opened project begins.
    void PurgeProjectSpecies();

    // Writes the user's species to the store when they changed since the last save, each whose
    // name is at most kMaxStoredNameBytes long. When the store cannot be written the catalogue
    // stays changed, so a later save tries again.
    void SaveCustomSpecies();

    void SetDirty() {
        m_bDirty = true;
        m_bIndexStale = true;
    }
    bool IsDirty() const { return m_bDirty; }

    SpeciesList m_species;

private:
    // Brushes and textures most recently made, newest first.
    static constexpr int kCacheSize = 3;
    // No species has this bitmap id: the entry holds nothing.
    static constexpr int kNoBitmapId = 999999999;

    struct SPECIESBRUSH {
        std::unique_ptr<CBrush> pBrush;
        int nBitmapId = kNoBitmapId;
        COLORREF crColor = 0;  // only for nBitmapId 0
    };

    struct SPECIESTEXTURE {
        // Holds no bitmap when loading failed, so the failure is not retried on every paint.
        std::unique_ptr<CTextureBitmap> pBitmap;
        std::string strName;  // empty: the entry answers to no name
        bool bTextured = false;
    };

    // Appends the user's species held in the store. True when one of them is beyond what the
    // store keeps (a name too long, an image path no system takes), so that the store is written
    // again without it.
    bool LoadCustomSpecies();
    // The string that stands for a user species in the store.
    static std::string StoredString(const CSPECIESNODE& node);

    // Names compared as Find compares them: ASCII letters without regard to case.
    struct FoldedHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    struct IndexEntry {
        iterator first;        // the first node of the name
        bool bShared = false;  // more nodes have the name, in other cases or the same
    };
    using NameIndex = std::unordered_map<std::string, IndexEntry, FoldedHash, FoldedEqual>;

    // The index entry of name, the index first made again when the list changed under it.
    const IndexEntry* LookUp(std::string_view name) const;
    void RebuildIndex() const;

    platform::Registry& m_store;
    bool m_bDirty = false;
    mutable NameIndex m_index;
    mutable std::uint64_t m_nIndexedChanges = ~std::uint64_t{0};
    mutable bool m_bIndexStale = true;
    // The entry last found: a paint asks for the same name again and again (a segment's texture,
    // then its brush; neighbours of one wood), and two short compares are cheaper than a hash.
    mutable const NameIndex::value_type* m_lastFound = nullptr;
    std::array<SPECIESBRUSH, kCacheSize> m_brushCache;
    std::array<SPECIESTEXTURE, kCacheSize> m_textureCache;
};

extern cSpecies g_species;
