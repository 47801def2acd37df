#pragma once

// What a print or preview job tells the view about itself: the pages it has and the one being
// drawn.
struct CPrintInfo {
    int m_nCurPage = 1;  // from 1
    int m_nMaxPage = 0;
    bool m_bPreview = false;
    // Pages per band of a tiled template, fixed when the pages are counted.
    int m_nTileColumns = 0;

    void SetMaxPage(int pages) { m_nMaxPage = pages; }
    int GetMaxPage() const { return m_nMaxPage; }
};
