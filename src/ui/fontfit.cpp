#include "ui/fontfit.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

namespace {

// Room a push button's frame and a label's frame leave around their text.
constexpr int buttonPadding = 4;

// The widgets whose places the form itself gives (not a layout).
bool placedByForm(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return parent && !parent->layout() && !widget->isWindow();
}

double ratio(int needed, int drawn)
{
    return drawn > 0 ? double(needed) / drawn : 1.0;
}

// What `widget`, at its drawn size `size`, asks of the factor for its text to fit: its width
// and the height of a line of its font (a sign from another font may add a pixel of room
// above and below, not of ink).
double askedBy(const QWidget *widget, const QSize &size)
{
    const QFontMetrics metrics = widget->fontMetrics();
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty())
            return 1.0;
        const int frame = 2 * (label->frameWidth() + label->margin());
        return std::max(ratio(metrics.horizontalAdvance(label->text()) + frame, size.width()),
                        ratio(metrics.height() + frame, size.height()));
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return std::max(ratio(metrics.horizontalAdvance(button->text()) + buttonPadding, size.width()),
                        ratio(metrics.height(), size.height()));
    if (qobject_cast<const QLineEdit *>(widget))
        return ratio(metrics.height(), size.height());
    return 1.0;
}

// The title of a group box above its first row: the rows move down with the factor, the title
// grows with the font only.
double askedByTitle(const QGroupBox *box, int firstRow, const QSize &size)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    option.rect = QRect(QPoint(0, 0), size);
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    return std::max(ratio(title.bottom() + 1, firstRow),
                    ratio(title.right() + 1, size.width()));
}

QRect scaled(const QRect &rect, double factor)
{
    const int left = int(std::lround(rect.left() * factor));
    const int top = int(std::lround(rect.top() * factor));
    return QRect(left, top, int(std::lround((rect.left() + rect.width()) * factor)) - left,
                 int(std::lround((rect.top() + rect.height()) * factor)) - top);
}

} // namespace

FontFit::FontFit(QWidget *form) : form(form), drawnSize(form->size())
{
    for (QWidget *widget : form->findChildren<QWidget *>())
        if (placedByForm(widget))
            drawn.push_back({widget, widget->geometry()});
}

double FontFit::factor() const
{
    double factor = 1.0;
    for (const Drawn &place : drawn) {
        if (!place.widget)
            continue;
        factor = std::max(factor, askedBy(place.widget, place.geometry.size()));
        if (const auto *box = qobject_cast<const QGroupBox *>(place.widget.data())) {
            int firstRow = place.geometry.height();
            for (const Drawn &inside : drawn)
                if (inside.widget && inside.widget->parentWidget() == box)
                    firstRow = std::min(firstRow, inside.geometry.top());
            factor = std::max(factor, askedByTitle(box, firstRow, place.geometry.size()));
        }
    }
    return factor;
}

void FontFit::apply()
{
    if (!form)
        return;
    const double by = factor();
    for (const Drawn &place : drawn)
        if (place.widget)
            place.widget->setGeometry(scaled(place.geometry, by));
    form->setFixedSize(scaled(QRect(QPoint(0, 0), drawnSize), by).size());
}
