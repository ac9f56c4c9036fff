/*
 * Defines the adapter's shared event and empties its listener list when class state is reset.
 */
#include "ads/children_ad_adapter.h"

#include "platform/core/class_state.h"

namespace ads {

ChildrenAdAdapter::SAAdsReturn ChildrenAdAdapter::AdsClosed;

namespace {
const bool kReset = platform::ClassState::onReset([] { ChildrenAdAdapter::AdsClosed.clear(); });
}  // namespace

}  // namespace ads
