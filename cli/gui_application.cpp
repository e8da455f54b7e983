/*
 * Creates the application object for printing and picks a drawing platform that works without a
 * display.
 */
#include "cli/gui_application.h"

#include <QByteArray>

namespace tillora::cli {

std::unique_ptr<QGuiApplication> MakeGuiApplication() {
#ifndef _WIN32
    // A platform set by the user is kept; offscreen is chosen only when all three variables are
    // empty.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    }
#endif
    // Qt keeps references to these for the application's life.
    static int argc = 1;
    // A writable array, because the constructor takes char** and not const strings.
    static char name[] = "tillora-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace tillora::cli
