#pragma once

#include "app/main_window_services.h"

namespace tillora {

class AppData;

// The main window's services for the real program: the data module's
// settings and collect operation, the customer-code dialog, the cloud update
// check with its download dialog, the account login and the platform's
// keyboard observer, hot key, foreground look-up and window activation.
MainWindowServices MakeAppServices(AppData& dataModule);

}  // namespace tillora
