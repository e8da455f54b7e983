#pragma once

#include <QString>

namespace tillora {

class InstanceChannel;

// True when another instance of `title` runs in this session: the message
// "【title】已经启动,请不要重复执行！" is shown and the caller ends without
// touching the other one. Otherwise `channel` now listens under the title.
bool CheckSingleInstance(const QString& title, InstanceChannel& channel);

}  // namespace tillora
