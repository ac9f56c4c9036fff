/*
 * Requests the probe address at start, waits for the download in a routine so that onStart need
 * not block, and sends the result over the bus: an empty error text means online.
 */
#include "ads/net_work_check.h"

#include "app/messages.h"
#include "platform/core/bus.h"
#include "platform/core/log.h"
#include "platform/services/settings.h"
#include "platform/services/web.h"

namespace ads {

void NetWorkCheck::onStart() {
    startRoutine(checkInternetConnection());
}

platform::Routine NetWorkCheck::checkInternetConnection() {
    auto probe = platform::Web::get(platform::Settings::getString("net.probe"));
    co_await platform::WaitFor<platform::Download>{probe};
    const bool online = probe->error().empty();
    platform::Log::info(online ? "yes net" : "no net");
    platform::Bus::send(this, app::msg::OnNetWorkCheck, online);
}

}  // namespace ads
