/*
 * Gives every client it makes references to the factory's one budget, multi handle and event
 * queue, so the factory must outlive those clients.
 */
#include "net/CurlHttpClientFactory.h"

#include <utility>

namespace tolvane {

// budget_ reads the member settings_, not the moved-from parameter, which works only because
// settings_ is declared before budget_.
CurlHttpClientFactory::CurlHttpClientFactory(const CurlGlobal& global, CurlClientSettings settings)
    : settings_(std::move(settings)), budget_(settings_.sharedBodyBudget), multi_(global) {
}

std::unique_ptr<HttpClient> CurlHttpClientFactory::CreateClient(int slotIndex,
                                                                HttpClientObserver& observer) {
    return std::make_unique<CurlHttpClient>(slotIndex, observer, multi_, events_, budget_,
                                            settings_);
}

}  // namespace tolvane
