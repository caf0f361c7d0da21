/*
 * Switches on high-DPI scaling and pixmaps for the whole program, with fractional factors passed
 * through.
 */
#include "ui/screenscale.h"

#include <QApplication>

void followScreenScale()
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}
