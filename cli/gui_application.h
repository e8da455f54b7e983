#pragma once

#include <QGuiApplication>
#include <memory>

namespace tillora::cli {

// Qt's fonts and printing need a GUI application. Without a display (a
// script, a service, CI) it draws offscreen; on Windows the desktop is always
// there. Call it only while no Qt application exists.
std::unique_ptr<QGuiApplication> MakeGuiApplication();

}  // namespace tillora::cli
