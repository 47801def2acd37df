#pragma once

#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>
#include <optional>

class QLabel;

// Text that keeps its tab characters and lines them up at tab stops eight average characters
// apart, as the hint texts are laid out.
class TabbedText : public QWidget {
    Q_OBJECT
public:
    explicit TabbedText(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal TabStop() const;
    // The text laid out in the widget's font, made when first asked for.
    const QTextLayout& Layout() const;

    QString m_text;
    // Laying the text out is dear, and both the size and the painting need it: laid out once
    // and kept until the text or the font changes. The lines never wrap, so the width asks
    // for no new layout.
    mutable std::unique_ptr<QTextLayout> m_layout;
    mutable QSizeF m_textSize;
    mutable std::optional<QSize> m_sizeHint;
};

// The docked keyboard-shortcuts pane: a title and the keys that work for the current row's
// ring type.
class dlgHelpPane : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarId = 178;
    static constexpr int kHintsId = 1086;  // IDC_KEY_HINTS

    explicit dlgHelpPane(QWidget* parent = nullptr);

    // Shows the hints for a ring type id (the id of the type's name); any id that is no ring
    // type with hints of its own gets those of the flat rings.
    void SetHints(unsigned ringTypeId);

    // The hint text for a ring type id.
    static QString HintsFor(unsigned ringTypeId);
    QString Hints() const;

private:
    TabbedText* m_hints;
};
