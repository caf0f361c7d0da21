#pragma once

#include "core/record/conversioninputs.h"
#include "core/rules/firstpassrules.h"
#include "core/rules/gcodetexts.h"
#include "core/output/gcodewriter.h"
#include "core/rules/modelextent.h"

#include <QBuffer>
#include <QByteArray>

class ProgressStep;

// The first pass as plainly as it can be written, to hold the real one against: the whole
// source in memory, split at its line feeds here, each line through the rules in turn on this
// thread, and no move read ahead, so every move goes through the rule word by word.
struct ReferencePass
{
    ReferencePass(const ConversionInputs &job, quint8 accelstate, const QByteArray &source,
                  ProgressStep *progress = nullptr)
    {
        QBuffer frontBuffer(&front);
        QBuffer bodyBuffer(&body);
        frontBuffer.open(QIODevice::WriteOnly);
        bodyBuffer.open(QIODevice::WriteOnly);
        GcodeWriter frontOut(frontBuffer);
        GcodeWriter out(bodyBuffer);
        FirstPassRules rules(job, accelstate, ConversionInputs::conversionTimeNow());
        FirstPassRules::Output to{frontOut, out, progress};
        for (int at = 0; at < source.size() && endedEarly;) {
            const int feed = source.indexOf('\n', at);
            const int end = feed < 0 ? source.size() : feed + 1;
            std::string_view line(source.constData() + at, size_t((feed < 0 ? end : feed) - at));
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (at == 0 && line.substr(0, gcodetext::byteOrderMark.size()) == gcodetext::byteOrderMark)
                line.remove_prefix(gcodetext::byteOrderMark.size());
            endedEarly = rules.translate({line, end, nullptr, false}, to);
            at = end;
        }
        rules.writeEnding(out);
        frontOut.flush();
        out.flush();
        extent = rules.state().body.position.extent;
        this->accelstate = rules.state().body.accelstate;
    }

    QByteArray front;
    QByteArray body;
    bool endedEarly = true; // until the print's end line or the prime's end
    ModelExtent extent;
    quint8 accelstate;
};
