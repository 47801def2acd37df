#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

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

// A species name as long as the species dialog lets one be typed: its first
// cSpecies::kMaxNameLength characters (counted as the dialog counts them, a character beyond the
// Basic Multilingual Plane as two), never cut inside a character. Names read from a file go
// through it wherever they stand, so that every row naming a long species still names the one
// the catalogue holds.
std::string LimitSpeciesName(std::string_view name);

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

    using SpeciesList = std::list<CSPECIESNODE>;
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
    // A null name is looked up as an empty one.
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
    // be read, and while decodes are deferred, while its image is decoded in the background).
    // Owned by the catalogue: valid until three other textures have been made.
    CTextureBitmap* GetTexture(const char* name);
    // Stops handing out the cached texture made under name, for a species whose image changed.
    void ForgetTexture(const char* name);

    // Appends a species and marks the catalogue changed.
    void AddSpecies(const CSPECIESNODE& node);
    void DeleteSpecies(iterator position);
    // Removes every species of the open project, as a new or opened project begins.
    void PurgeProjectSpecies();

    // Writes the user's species to the store when they changed since the last save. When the
    // store cannot be written the catalogue stays changed, so a later save tries again.
    void SaveCustomSpecies();

    void SetDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }

    // While one lives, the drawing that made it changes nothing in the catalogue: a lookup of
    // the name looked up last (every segment of a ring asks for the same wood, on every paint)
    // answers from that lookup instead of walking the list again. They nest.
    class DrawingLookups {
    public:
        explicit DrawingLookups(const cSpecies& species);
        ~DrawingLookups();
        DrawingLookups(const DrawingLookups&) = delete;
        DrawingLookups& operator=(const DrawingLookups&) = delete;

    private:
        const cSpecies& m_species;
    };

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

    // Appends the user's species held in the store. True when one of them was longer than a
    // species may be and was cut, so that the store is written again without it.
    bool LoadCustomSpecies();
    // The string that stands for a user species in the store.
    static std::string StoredString(const CSPECIESNODE& node);

    // Find and GetBitmapId without the last lookups made while a drawing lives.
    iterator FindNode(std::string_view wanted) const;
    int BitmapIdOf(std::string_view wanted) const;
    void ForgetLookups() const;

    platform::Registry& m_store;
    bool m_bDirty = false;
    // The last lookups made while a DrawingLookups lives; none outside one.
    mutable int m_nDrawing = 0;
    mutable bool m_bLastFound = false;
    mutable std::string m_strLastFound;
    mutable iterator m_lastFound;
    mutable bool m_bLastId = false;
    mutable std::string m_strLastId;
    mutable int m_nLastId = 0;
    std::array<SPECIESBRUSH, kCacheSize> m_brushCache;
    std::array<SPECIESTEXTURE, kCacheSize> m_textureCache;
};

extern cSpecies g_species;
