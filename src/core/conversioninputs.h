#pragma once

#include <QString>
#include <QtGlobal>

// What one conversion reads from the job record, copied when it starts.
struct ConversionInputs
{
    QString inputfile;
    QString fanspeed;
    QString fanonheight;
    QString bridgefanspeed;
    QString e0temp;
    QString e1temp;
    QString bedtemp;
    QString xwidth;
    QString ywidth;
    QString startgcode;
    QString endgcode;
    QString rightextrusion;
    QString leftextrusion;
    QString printtime;
    QString thickness;
    quint32 skiplines = 0;
    qint32 lasttool = 0;
    float minmodely = 0.0f;
};
