#include "cli/batch.h"
#include "cli/commandline.h"
#include "cli/report.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstring>
#include <memory>

namespace {

// A picture needs fonts, and fonts need a GUI application; it draws off screen, so no display
// is needed. A run without a picture stays a plain one.
bool wantsPicture(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--preview") == 0 || std::strncmp(argv[i], "--preview=", 10) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    std::unique_ptr<QCoreApplication> app;
    if (wantsPicture(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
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
