#pragma once

// The drawings the paint goldens and the paint benchmark share: a fixture project opened into a
// document and view, and one display mode painted into an image through the view's own drawing.

#include <QEvent>
#include <QImage>
#include <QObject>
#include <memory>
#include <string>

#include "document/ostrand_doc.h"
#include "model/settings.h"
#include "model/texture_bitmap.h"
#include "platform/gdi/dc.h"
#include "platform/qt/qpainter_dc.h"
#include "view/ostrand_view.h"

namespace paintscenes {

// A project opened into its own document with a view on it.
class Scene {
public:
    // False when the project cannot be opened.
    bool Open(const std::string& path) {
        m_doc = std::make_unique<COstrandDoc>();
        if (!m_doc->OnOpenDocument(path)) {
            m_doc.reset();
            return false;
        }
        m_view = std::make_unique<COstrandView>();
        m_view->SetDocument(m_doc.get());
        return true;
    }

    COstrandDoc& Doc() { return *m_doc; }
    COstrandView& View() { return *m_view; }

    // Paints the display mode at the display quality into image (its whole size), as the
    // window would paint a client area of that size.
    void Paint(QImage& image, int mode, int quality) {
        g_settings.m_nDisplayQuality = quality;
        m_doc->m_nViewMode = mode;
        std::unique_ptr<CDC> dc = platform::CreateImageDC(image);
        if (dc) {
            m_view->RenderTo(dc.get(), image.width(), image.height());
        }
    }

    // The same on any surface of that size.
    void Paint(CDC* dc, int width, int height, int mode, int quality) {
        g_settings.m_nDisplayQuality = quality;
        m_doc->m_nViewMode = mode;
        m_view->RenderTo(dc, width, height);
    }

private:
    std::unique_ptr<COstrandDoc> m_doc;
    std::unique_ptr<COstrandView> m_view;
};

// Counts the paints of the widgets it watches that come once every picture decoded in the
// background has landed.
class PaintsAfterLanding : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && CTextureBitmap::DecodesInBackground() == 0) {
            ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace paintscenes
