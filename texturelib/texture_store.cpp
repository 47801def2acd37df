#include "texturelib/texture_store.h"

#include <array>
#include <mutex>

#include "texturelib/dib.h"
#include "texturelib/wood_look.h"
#include "texturelib/wood_painter.h"
#include "texturelib/wood_table.h"

namespace tvotexture {

namespace {

// Painting every wood takes seconds; a program that shows a few species should
// not wait for the rest, so each is painted when first asked for.
struct Store {
    std::array<std::once_flag, kTextureCount> once;
    std::array<std::vector<std::uint8_t>, kTextureCount> dibs;
};

Store& TheStore() {
    static Store store;
    return store;
}

}  // namespace

const std::vector<std::uint8_t>* PackedTexture(unsigned int id) {
    const int index = FindTexture(static_cast<int>(id & 0xFFFFu));
    if (index < 0) {
        return nullptr;
    }
    Store& store = TheStore();
    std::call_once(store.once[index], [&] {
        const TextureRow& row = kTextures[index];
        store.dibs[index] = PackDib(PaintWood(row, LookFor(row)));
    });
    return &store.dibs[index];
}

}  // namespace tvotexture
