/*
 * Defines the four class-level events that the adapter raises and empties their listener lists
 * when class state is reset, so that listeners from before the reset are not called after it.
 */
#include "ads/general_ad_adapter.h"

#include "platform/core/class_state.h"

namespace ads {

GeneralAdAdapter::AdmobReturn GeneralAdAdapter::InterstitualNotLoaded;
GeneralAdAdapter::AdmobReturn GeneralAdAdapter::InterstitualIsLoaded;
GeneralAdAdapter::AdmobReturn GeneralAdAdapter::BannerNotLoaded;
GeneralAdAdapter::AdmobReturn GeneralAdAdapter::AdsClosed;

namespace {
const bool kReset = platform::ClassState::onReset([] {
    GeneralAdAdapter::InterstitualNotLoaded.clear();
    GeneralAdAdapter::InterstitualIsLoaded.clear();
    GeneralAdAdapter::BannerNotLoaded.clear();
    GeneralAdAdapter::AdsClosed.clear();
});
}  // namespace

}  // namespace ads
