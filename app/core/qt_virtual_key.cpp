#include "app/core/qt_virtual_key.h"

#include <Qt>

#include "platform/key_event.h"

namespace tillora {

int VirtualKeyFromQtKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return (keypad ? vk::kNumpad0 : vk::kDigit0) + (qtKey - Qt::Key_0);
    }
    switch (qtKey) {
        case Qt::Key_Period:
            return keypad ? vk::kDecimal : vk::kPeriod;
        case Qt::Key_Backspace:
            return vk::kBack;
        case Qt::Key_Escape:
            return vk::kEscape;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::kEnter;
        default:
            return 0;
    }
}

}  // namespace tillora
