/*
 * Turns the outcome of listening on the channel into the start decision, showing the message only
 * on failure.
 */
#include "app/single_instance.h"

#include "app/instance/instance_channel.h"
#include "ui/system_message_box.h"

namespace tillora {

bool CheckSingleInstance(const QString& title, InstanceChannel& channel) {
    if (channel.Listen()) return false;
    SystemInfoBox(QStringLiteral("【") + title + QStringLiteral("】已经启动,请不要重复执行！"));
    return true;
}

}  // namespace tillora
