#include "cli/batch.h"
#include "cli/commandline.h"
#include "cli/report.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(ZELVATRIN_VERSION));

    Commandline options;
    Report errors(true);
    switch (options.parse(QCoreApplication::arguments())) {
    case Commandline::Outcome::Finished:
        return 0;
    case Commandline::Outcome::BadUsage:
        errors.usageError(options.error());
        return 2;
    case Commandline::Outcome::Run:
        break;
    }
    Report report(options.quiet());
    return Batch(options, report).run();
}
