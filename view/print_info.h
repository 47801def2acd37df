#pragma once

#include <cstdint>

// What a print or preview job tells the view about itself: the pages it has and the one being
// drawn. Page numbers are 64-bit: a tiled template can ask for more pages than an int holds.
struct CPrintInfo {
    std::int64_t m_nCurPage = 1;  // from 1
    std::int64_t m_nMaxPage = 0;
    // Pages per band of a tiled template, fixed when the pages are counted.
    std::int64_t m_nTileColumns = 0;

    void SetMaxPage(std::int64_t pages) { m_nMaxPage = pages; }
    std::int64_t GetMaxPage() const { return m_nMaxPage; }
};
