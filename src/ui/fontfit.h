#pragma once

#include <QPointer>
#include <QRect>
#include <QSize>
#include <QVector>

class QWidget;

// A form drawn at fixed positions for one font keeps its arrangement with any other: every
// place and size of the form grows by the one factor that lets its widest or tallest text fit,
// so a wider font, a larger one or a larger text size makes the whole form larger and no text
// is cut or runs into another. At the font the form was drawn for the factor is 1 and nothing
// moves.
class FontFit
{
public:
    // No form yet: apply() does nothing.
    FontFit() = default;
    // Takes the form's places and sizes as drawn; `form` has a fixed size.
    explicit FontFit(QWidget *form);

    // Places and sizes the form for the fonts its widgets have now.
    void apply();

    // The factor the form's texts ask for at their present fonts: 1 when all fit as drawn.
    double factor() const;

private:
    struct Drawn
    {
        QPointer<QWidget> widget;
        QRect geometry;
    };

    QWidget *form = nullptr;
    QSize drawnSize;
    QVector<Drawn> drawn;
};
