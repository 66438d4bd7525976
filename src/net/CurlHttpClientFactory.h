#pragma once

#include <memory>

#include "engine/HttpClient.h"
#include "net/BodyBudget.h"
#include "net/CurlHttpClient.h"
#include "net/CurlMulti.h"
#include "net/EventQueue.h"

namespace tolvane {

class CurlGlobal;

// Makes the clients of the fetch slots. They share one multi handle, so they share connections,
// one event queue, so their observer hears of one event at a time, and one budget for the
// memory of their bodies. The factory must outlive the clients it made.
class CurlHttpClientFactory final : public HttpClientFactory {
  public:
    explicit CurlHttpClientFactory(const CurlGlobal& global, CurlClientSettings settings = {});

    std::unique_ptr<HttpClient> CreateClient(int slotIndex, HttpClientObserver& observer) override;

    const BodyBudget& Budget() const { return budget_; }

  private:
    CurlClientSettings settings_;
    BodyBudget budget_;
    CurlMulti multi_;
    EventQueue events_;
};

}  // namespace tolvane
